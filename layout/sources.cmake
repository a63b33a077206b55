# The Graphviz adapter: cgraph and gvc as libraries, with the dot layout
# engine linked in (never the dot program).
find_package(PkgConfig REQUIRED)
pkg_check_modules(GRAPHVIZ REQUIRED IMPORTED_TARGET libgvc libcgraph)
pkg_get_variable(GRAPHVIZ_LIBDIR libgvc libdir)
find_library(GRAPHVIZ_DOT_LAYOUT gvplugin_dot_layout PATHS ${GRAPHVIZ_LIBDIR}/graphviz
             NO_DEFAULT_PATH REQUIRED)
file(GLOB _layout_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(APPEND ZENTIX_CORE_SOURCES ${_layout_sources})
list(APPEND ZENTIX_CORE_LIBRARIES PkgConfig::GRAPHVIZ ${GRAPHVIZ_DOT_LAYOUT})
