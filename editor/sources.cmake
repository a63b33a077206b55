# The editor library: the FLTK window, the chart view, the dialogs.
# FLTK 1.3 or 1.4 with its forms compatibility library; no OpenGL is used.
set(FLTK_SKIP_FLUID ON)
set(FLTK_SKIP_OPENGL ON)
find_package(FLTK REQUIRED)
file(GLOB _editor_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zentix_editor STATIC ${_editor_sources})
target_include_directories(zentix_editor PUBLIC ${FLTK_INCLUDE_DIR})
target_link_libraries(zentix_editor PUBLIC zentix_core ${FLTK_LIBRARIES})
