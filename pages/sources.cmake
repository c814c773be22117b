# Drawn pages: pure code, built on every system.
set(VELLUMIX_PAGES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/drawn_pages.cc
  ${CMAKE_CURRENT_LIST_DIR}/folding.cc
  ${CMAKE_CURRENT_LIST_DIR}/grid.cc
  ${CMAKE_CURRENT_LIST_DIR}/paper.cc
  ${CMAKE_CURRENT_LIST_DIR}/row_cells.cc
)
