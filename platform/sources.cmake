# Platform sources: the variant for the system being built for.
set(VELLUMIX_PLATFORM_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cc
  ${CMAKE_CURRENT_LIST_DIR}/printer_name.cc
  ${CMAKE_CURRENT_LIST_DIR}/system.cc
)
set(VELLUMIX_PLATFORM_LIBRARIES "")
set(VELLUMIX_PLATFORM_INCLUDE_DIRS "")
if(WIN32)
  # The print spooler and the printer's device context.
  set(VELLUMIX_PLATFORM_LIBRARIES winspool gdi32)
  list(APPEND VELLUMIX_PLATFORM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/arguments_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/cell_widths_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/paper_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/destinations_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/gdi_pages_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/documents_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/clock_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/console_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/directory_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/input_file_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/printer_windows.cc
    ${CMAKE_CURRENT_LIST_DIR}/process_windows.cc
  )
else()
  # Unicode cell widths from utf8proc (Debian: libutf8proc-dev).
  find_path(VELLUMIX_UTF8PROC_INCLUDE utf8proc.h REQUIRED)
  find_library(VELLUMIX_UTF8PROC_LIBRARY utf8proc REQUIRED)
  # Printers of the printing system through libcups (Debian: libcups2-dev).
  find_path(VELLUMIX_CUPS_INCLUDE cups/cups.h REQUIRED)
  find_library(VELLUMIX_CUPS_LIBRARY cups REQUIRED)
  find_package(Threads REQUIRED)
  set(VELLUMIX_PLATFORM_LIBRARIES ${VELLUMIX_UTF8PROC_LIBRARY} ${VELLUMIX_CUPS_LIBRARY}
      Threads::Threads)
  set(VELLUMIX_PLATFORM_INCLUDE_DIRS ${VELLUMIX_UTF8PROC_INCLUDE} ${VELLUMIX_CUPS_INCLUDE})
  list(APPEND VELLUMIX_PLATFORM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/arguments_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/cell_widths_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/paper_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/destinations_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/documents_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/clock_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/console_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/directory_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/input_file_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/keyboard_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/printer_posix.cc
    ${CMAKE_CURRENT_LIST_DIR}/process_posix.cc
  )
endif()
