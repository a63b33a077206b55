# Hand-written sources; the scanner and grammar are generated here by flex and bison.
file(GLOB _chartfile_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_chartfile_sources})

# Generated into the build tree (never committed): chartfile/parse_znt.cpp,
# chartfile/parse_znt.hpp and chartfile/lex.znt.cpp, included by their
# "chartfile/..." paths through the build root on the include path.
set(_chartfile_generated ${CMAKE_BINARY_DIR}/chartfile)
file(MAKE_DIRECTORY ${_chartfile_generated})
bison_target(znt_parser ${CMAKE_CURRENT_LIST_DIR}/parse_znt.y ${_chartfile_generated}/parse_znt.cpp
             DEFINES_FILE ${_chartfile_generated}/parse_znt.hpp
             COMPILE_FLAGS "-Wall")
flex_target(znt_lexer ${CMAKE_CURRENT_LIST_DIR}/lex.znt.l ${_chartfile_generated}/lex.znt.cpp)
add_flex_bison_dependency(znt_lexer znt_parser)
list(APPEND ZENTIX_CORE_SOURCES ${BISON_znt_parser_OUTPUTS} ${FLEX_znt_lexer_OUTPUTS})
set_source_files_properties(${_chartfile_generated}/parse_znt.cpp ${_chartfile_generated}/lex.znt.cpp
                            PROPERTIES COMPILE_OPTIONS -w)
