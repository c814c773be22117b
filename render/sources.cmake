# Drawing surfaces. cairo, fontconfig and FreeType on POSIX systems (Debian:
# libcairo2-dev, libfontconfig-dev, libfreetype-dev); the Windows build has
# none of them.
if(WIN32)
  set(VELLUMIX_RENDER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/none.cc)
  set(VELLUMIX_RENDER_LIBRARIES "")
  set(VELLUMIX_RENDER_INCLUDE_DIRS "")
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VELLUMIX_CAIRO REQUIRED IMPORTED_TARGET cairo fontconfig freetype2)
  set(VELLUMIX_RENDER_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cairo_document_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/font_set_posix.cc
  )
  set(VELLUMIX_RENDER_LIBRARIES PkgConfig::VELLUMIX_CAIRO)
  set(VELLUMIX_RENDER_INCLUDE_DIRS ${VELLUMIX_CAIRO_INCLUDE_DIRS})
endif()
