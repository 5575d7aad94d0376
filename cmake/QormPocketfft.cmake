# pocketfft is header-only and not packaged on its own: fetch the one header
# into the build tree at configure time.
set(QORM_POCKETFFT_DIR "${CMAKE_BINARY_DIR}/_deps/pocketfft")
execute_process(
  COMMAND "${Python_EXECUTABLE}" "${CMAKE_CURRENT_LIST_DIR}/fetch_pocketfft.py" "${QORM_POCKETFFT_DIR}"
  RESULT_VARIABLE qorm_pocketfft_status)
if(NOT qorm_pocketfft_status EQUAL 0)
  message(FATAL_ERROR "Could not fetch the pocketfft header")
endif()
add_library(qorm_pocketfft INTERFACE)
target_include_directories(qorm_pocketfft SYSTEM INTERFACE "${QORM_POCKETFFT_DIR}")
