# qorm_add_module(<name> SOURCES <files...> LIBRARIES <targets...>)
#
# Builds one extension module of the package. A version script keeps the
# dynamic symbol table down to the module's init function: template
# instantiations from the standard library would otherwise be exported.
function(qorm_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  pybind11_add_module(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qorm_bindings ${ARG_LIBRARIES})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}.map")
  file(WRITE "${script}" "{\n  global: PyInit_${name};\n  local: *;\n};\n")
  target_link_options(${name} PRIVATE "LINKER:--version-script=${script}")
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/python/qorm"
    LINK_DEPENDS "${script}")
  install(TARGETS ${name} LIBRARY DESTINATION qorm)
endfunction()

# qorm_add_core(<name> <sources...>): the Python-free algorithm library of a
# source folder, linked into its modules and into the native tests.
function(qorm_add_core name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
endfunction()
