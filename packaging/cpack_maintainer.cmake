# Read by cpack as the project's configuration: the package's Maintainer is whoever builds it,
# for the project has no address of its own. Debian's convention comes first (DEBFULLNAME and
# DEBEMAIL, the latter also as "Name <mail>"), then git's user.name and user.email.
if(CPACK_DEBIAN_PACKAGE_MAINTAINER)
  return()
endif()
set(name "$ENV{DEBFULLNAME}")
set(mail "$ENV{DEBEMAIL}")
if(mail MATCHES "^(.+) <(.+)>$")
  set(name "${CMAKE_MATCH_1}")
  set(mail "${CMAKE_MATCH_2}")
endif()
foreach(part name mail)
  if(NOT ${part})
    set(key "user.${part}")
    if(part STREQUAL "mail")
      set(key "user.email")
    endif()
    execute_process(COMMAND git -C "${CPACK_PELORANE_SOURCE_DIR}" config --get "${key}"
      OUTPUT_VARIABLE ${part} OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endforeach()
if(NOT name OR NOT mail)
  message(FATAL_ERROR "The Debian package names whoever builds it as its maintainer: set "
    "DEBFULLNAME and DEBEMAIL (or git's user.name and user.email) and run cpack again.")
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${name} <${mail}>")
