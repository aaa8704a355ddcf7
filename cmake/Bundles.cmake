# A deliverable's bundle is a folder beside its executable: <exe>.bundle/Info.json and
# <exe>.bundle/Assets. In an installed tree the same folder is <prefix>/share/<exe>.
set(TALLYFERN_BIN_DIR "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${TALLYFERN_BIN_DIR}")

function(tallyfern_bundle deliverable executable)
    set(bundle_dir "${TALLYFERN_BIN_DIR}/${executable}.bundle")
    set(TALLYFERN_SHORT_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
    configure_file("${PROJECT_SOURCE_DIR}/resources/${deliverable}/Info.json.in" "${bundle_dir}/Info.json" @ONLY)
    add_custom_target(${executable}_assets ALL
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/resources/Assets" "${bundle_dir}/Assets"
        COMMENT "Copying the asset catalogue into ${executable}.bundle")
    set_property(GLOBAL PROPERTY TALLYFERN_BUNDLE_${deliverable} "${bundle_dir}")
    install(FILES "${bundle_dir}/Info.json" DESTINATION "share/${executable}")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/Assets" DESTINATION "share/${executable}")
endfunction()
