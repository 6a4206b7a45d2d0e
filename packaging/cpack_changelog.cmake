# Run by cpack once the files are staged: Debian's changelog, signed by the package's
# maintainer (packaging/cpack_maintainer.cmake) and compressed as Debian wants it, without the
# build's date.
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_PACKAGE_NAME}")
set(PACKAGER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
configure_file("${CPACK_PELORANE_SOURCE_DIR}/packaging/changelog.in" "${doc}/changelog" @ONLY)
execute_process(COMMAND gzip -9n "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
