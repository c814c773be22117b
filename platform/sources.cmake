# Platform sources: the variant for the system being built for.
set(VELLUMIX_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/arguments_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/clock_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/console_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/directory_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/input_file_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/printer_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/process_posix.cc
  ${CMAKE_CURRENT_LIST_DIR}/system.cc
)
