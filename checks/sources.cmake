# Hand-written sources; the condition grammar is generated here by bison.
file(GLOB _checks_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_checks_sources})

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/checks)
bison_target(exp_bdd_grammar ${CMAKE_CURRENT_LIST_DIR}/parse_exp_bdd.y
             ${CMAKE_BINARY_DIR}/checks/parse_exp_bdd.cpp
             DEFINES_FILE ${CMAKE_BINARY_DIR}/checks/parse_exp_bdd.hpp)
list(APPEND ZENTIX_CORE_SOURCES ${BISON_exp_bdd_grammar_OUTPUTS})
# Generated code: its warnings are bison's, not ours.
set_source_files_properties(${BISON_exp_bdd_grammar_OUTPUT_SOURCE} PROPERTIES COMPILE_OPTIONS -w)
