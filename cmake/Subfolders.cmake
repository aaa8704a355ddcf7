# Adds every folder below the current one that has a CMakeLists.txt, so that a new test, benchmark
# or fuzz folder joins the build without editing its parent.
function(tallyfern_add_subfolders)
    file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY "${folder}" AND EXISTS "${folder}/CMakeLists.txt")
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()
