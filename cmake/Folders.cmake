# layoutio_folder(<path below src> [USES <folder>...] [LINKS <outside library>...] [QT_OBJECTS])
#
# Makes one folder of src/ a target of its own. Its headers are included as "<path>/name.h" through an include
# root that shows this folder alone, so including a folder that USES doesn't lead to fails to compile.
function(layoutio_folder path)
    cmake_parse_arguments(ARG "QT_OBJECTS" "" "USES;LINKS" ${ARGN})
    layoutio_targets(target ${path})
    layoutio_targets(used ${ARG_USES})
    set(folder ${PROJECT_SOURCE_DIR}/src/${path})

    set(root ${PROJECT_BINARY_DIR}/include/${target})
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${folder} ${root}/${path} SYMBOLIC)

    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${used} ${ARG_LINKS})
    if(ARG_QT_OBJECTS)
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()

    target_sources(layoutio PRIVATE $<TARGET_OBJECTS:${target}>)
    target_link_libraries(layoutio PRIVATE ${ARG_LINKS})
endfunction()

# The target names of folders: platform/cdb is layoutio_platform_cdb.
function(layoutio_targets result)
    list(TRANSFORM ARGN REPLACE "/" "_" OUTPUT_VARIABLE names)
    list(TRANSFORM names PREPEND layoutio_)
    set(${result} ${names} PARENT_SCOPE)
endfunction()
