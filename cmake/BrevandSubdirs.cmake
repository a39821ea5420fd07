# brevand_add_subdirectories(): adds every direct subfolder of the current folder that has a
# CMakeLists.txt, in name order, leaving out the widget folders when the GUI is not built.
function(brevand_add_subdirectories)
    cmake_parse_arguments(ARG "" "" "GUI_ONLY" ${ARGN})
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            continue()
        endif()
        if(NOT BREVAND_BUILD_GUI AND child IN_LIST ARG_GUI_ONLY)
            continue()
        endif()
        add_subdirectory(${child})
    endforeach()
endfunction()
