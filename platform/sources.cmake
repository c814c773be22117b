# Platform sources: the variant for the system being built for.
set(VELLUMIX_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cc
  ${CMAKE_CURRENT_LIST_DIR}/printer_name.cc
  ${CMAKE_CURRENT_LIST_DIR}/system.cc
)
if(WIN32)
  list(APPEND VELLUMIX_PLATFORM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/arguments_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/clock_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/console_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/directory_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/input_file_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/printer_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/process_windows.cc
  )
else()
  list(APPEND VELLUMIX_PLATFORM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/arguments_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/clock_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/console_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/directory_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/input_file_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/printer_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/process_posix.cc
  )
endif()
