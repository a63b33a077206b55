# The editor library: the FLTK window, the chart view, the dialogs.
set(FLTK_SKIP_FLUID ON)
find_package(FLTK REQUIRED)
file(GLOB _editor_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zentix_editor STATIC ${_editor_sources})
target_include_directories(zentix_editor PUBLIC ${FLTK_INCLUDE_DIR})
target_link_libraries(zentix_editor PUBLIC zentix_core ${FLTK_LIBRARIES})
