# Drawing surfaces. cairo, fontconfig and FreeType on POSIX systems; the
# Windows build has none of them.
set(VELLUMIX_RENDER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/none.cc)
set(VELLUMIX_RENDER_LIBRARIES "")
set(VELLUMIX_RENDER_INCLUDE_DIRS "")
