# The hardening of Debian's own builds, for the programs, the component and everything else
# built here: what dpkg-buildflags adds with every hardening feature on over what it gives with
# all of them off (fortified functions, stack protector, format checks, relro, immediate
# binding; the compiler makes position-independent executables by default). Included by the
# top-level CMakeLists.txt for optimised builds without the sanitizers.
find_program(PELORANE_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT PELORANE_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags (package dpkg-dev) is missing: no hardening flags")
  return()
endif()

function(pelorane_hardening_flags kind out)
  foreach(setting on off)
    set(features "+all")
    if(setting STREQUAL "off")
      set(features "-all")
    endif()
    # The caller's own additions (DEB_CXXFLAGS_APPEND and the like) stay out of both.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=${features}"
        --unset=DEB_BUILD_OPTIONS --unset=DEB_${kind}_APPEND --unset=DEB_${kind}_SET
        --unset=DEB_${kind}_PREPEND --unset=DEB_${kind}_STRIP
        ${PELORANE_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags_${setting} UNIX_COMMAND "${flags}")
  endforeach()
  list(REMOVE_ITEM flags_on ${flags_off})
  set(${out} ${flags_on} PARENT_SCOPE)
endfunction()

pelorane_hardening_flags(CPPFLAGS preprocessor)
pelorane_hardening_flags(CXXFLAGS compiler)
pelorane_hardening_flags(LDFLAGS linker)
string(JOIN " " shown ${preprocessor} ${compiler} ${linker})
message(STATUS "Hardening flags: ${shown}")
add_compile_options(${preprocessor} ${compiler})
add_link_options(${linker})
