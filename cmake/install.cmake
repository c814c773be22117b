# What `cmake --install` puts where, and the Debian package that
# `cpack -G DEB` makes of the same files:
#   bin/vellumix
#   LIBDIR/vellumix/vellumix-documents.so, vellumix-raster.so,
#       vellumix-cups.so   (POSIX: the
#       modules, found from bin/ by the program, see os/module.h)
#   share/man/man1/vellumix.1.gz   (vellumix.1 where gzip is missing)
#   share/doc/vellumix/copyright, changelog.gz   (what a Debian package carries)
#   share/bash-completion/completions/vellumix   (loaded by bash-completion)
include(GNUInstallDirs)

install(TARGETS vellumix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  install(TARGETS vellumix_documents vellumix_raster_module vellumix_cups
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vellumix)
  # CPack's package runs ldconfig after installing and removing as soon as
  # a shared object lies in a directory below /usr/lib, and lintian warns
  # of that call. The modules have no soname and are loaded by their path,
  # so the call does nothing for them: the package says so to lintian.
  set(VELLUMIX_LINTIAN_OVERRIDES ${PROJECT_BINARY_DIR}/lintian-overrides/vellumix)
  file(WRITE ${VELLUMIX_LINTIAN_OVERRIDES}
       "# The modules in LIBDIR/vellumix are loaded by path; ldconfig is CPack's.\n"
       "vellumix: maintscript-calls-ldconfig\n")
  install(FILES ${VELLUMIX_LINTIAN_OVERRIDES}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
endif()

# Installs `file` into `destination`, compressed by gzip where there is one,
# as Debian's policy asks of manual pages and change logs; as it is where
# gzip is missing. -n leaves out name and time, so the same file gives the
# same bytes.
find_program(VELLUMIX_GZIP gzip)
function(vellumix_install_compressed file destination)
  if(NOT VELLUMIX_GZIP)
    install(FILES ${file} DESTINATION ${destination})
    return()
  endif()
  get_filename_component(name ${file} NAME)
  set(compressed ${PROJECT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${VELLUMIX_GZIP} -9n -c ${file} > ${compressed}
    DEPENDS ${file}
    VERBATIM)
  string(REPLACE "." "_" target vellumix_${name}_gz)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

vellumix_install_compressed(${PROJECT_SOURCE_DIR}/vellumix.1 ${CMAKE_INSTALL_MANDIR}/man1)

# The license and the change log, where Debian's policy wants them.
vellumix_install_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The bash completion, where bash-completion looks for it by the command's name.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion/vellumix
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print plain-text source files as paginated listings")
# Control file lines stay under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "\
vellumix prints source files on a printer, a device file or a print queue\n\
as listings: pages of 50 numbered lines under a header block with the\n\
file's title, the date and time, the page number and two column rulers,\n\
tabs expanded by the kind of file, and an optional pause for hand-fed paper.")
set(CPACK_PACKAGE_CONTACT "The vellumix authors <vellumix@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library versions come from the built binary and its modules (the
# drawing and printing libraries are theirs) where dpkg-shlibdeps (from
# dpkg-dev) and file can read them; otherwise a plain list without versions.
find_program(VELLUMIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(VELLUMIX_FILE file)
if(VELLUMIX_DPKG_SHLIBDEPS AND VELLUMIX_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libfontconfig1, libfreetype6, libharfbuzz-subset0, libdeflate0, libutf8proc2, libcups2")
endif()
# Drawn pages use these fonts by default; raw listings need none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-freefont-ttf")
include(CPack)
