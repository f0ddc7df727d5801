# Checks at configure time that every #include "folder/file" points down the
# layers, and fails the configuration otherwise:
#
#   0 base/                         text, files, paths, the settings file
#   1 engine/ (not Unit8)           random source, code table, picker, builder
#   2 lists/ListGenerator, patterns/TemplatesStore, plugins/ (host, entries, kit)
#   3 app/ProgramSettings           the program's keys (Qt-free)
#   3 qt/                           the Qt support layer
#   4 engine/Unit8, lists/, patterns/, plugins/, dialogs/ (the windows)
#   5 app/                          the main window and the entry routine
#   5 cli/                          the command line
#
# A file may include what lies on a lower level, or in its own group. The
# two groups of level 3 do not include each other, the windows (4) include no
# app/ file, and the command line includes no Qt code and no window.
include_guard(GLOBAL)

function(velkoran_layer_of path out_level out_group)
    set(level -1)
    set(group "")
    if(path MATCHES "^base/")
        set(level 0)
        set(group base)
    elseif(path MATCHES "^engine/Unit8\\.")
        set(level 4)
        set(group windows)
    elseif(path MATCHES "^engine/")
        set(level 1)
        set(group engine)
    elseif(path MATCHES "^(lists/ListGenerator|patterns/TemplatesStore|plugins/(DynamicLibrary|LibraryCheck|WildcardMatch|PluginHost|PluginEntries)|plugins/sdk/)")
        set(level 2)
        set(group core)
    elseif(path MATCHES "^app/ProgramSettings\\.")
        set(level 3)
        set(group keys)
    elseif(path MATCHES "^qt/")
        set(level 3)
        set(group qt)
    elseif(path MATCHES "^(lists|patterns|plugins|dialogs)/")
        set(level 4)
        set(group windows)
    elseif(path MATCHES "^app/")
        set(level 5)
        set(group app)
    elseif(path MATCHES "^cli/")
        set(level 5)
        set(group cli)
    endif()
    set(${out_level} ${level} PARENT_SCOPE)
    set(${out_group} "${group}" PARENT_SCOPE)
endfunction()

function(velkoran_check_layers)
    file(GLOB_RECURSE sources RELATIVE ${PROJECT_SOURCE_DIR}
        ${PROJECT_SOURCE_DIR}/base/*.h ${PROJECT_SOURCE_DIR}/base/*.cpp
        ${PROJECT_SOURCE_DIR}/engine/*.h ${PROJECT_SOURCE_DIR}/engine/*.cpp
        ${PROJECT_SOURCE_DIR}/lists/*.h ${PROJECT_SOURCE_DIR}/lists/*.cpp
        ${PROJECT_SOURCE_DIR}/patterns/*.h ${PROJECT_SOURCE_DIR}/patterns/*.cpp
        ${PROJECT_SOURCE_DIR}/plugins/*.h ${PROJECT_SOURCE_DIR}/plugins/*.cpp ${PROJECT_SOURCE_DIR}/plugins/*.inl
        ${PROJECT_SOURCE_DIR}/qt/*.h ${PROJECT_SOURCE_DIR}/qt/*.cpp
        ${PROJECT_SOURCE_DIR}/dialogs/*.h ${PROJECT_SOURCE_DIR}/dialogs/*.cpp
        ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/app/*.cpp
        ${PROJECT_SOURCE_DIR}/cli/*.h ${PROJECT_SOURCE_DIR}/cli/*.cpp)
    list(FILTER sources EXCLUDE REGEX "^plugins/sdk/examples/")
    set(violations "")
    foreach(source IN LISTS sources)
        velkoran_layer_of(${source} level group)
        file(STRINGS ${PROJECT_SOURCE_DIR}/${source} includes REGEX "^#include \"[a-z]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" target "${line}")
            velkoran_layer_of(${target} target_level target_group)
            if(target_level LESS 0 OR target_group STREQUAL group)
                continue()
            endif()
            set(allowed FALSE)
            if(target_level LESS level)
                set(allowed TRUE)
            endif()
            # The windows stand on the Qt layer and the core, never on app/.
            if(group STREQUAL "windows" AND target_group STREQUAL "keys")
                set(allowed FALSE)
            endif()
            # The command line: the core and the program's keys, nothing of Qt.
            if(group STREQUAL "cli" AND (target_group STREQUAL "qt" OR target_group STREQUAL "windows"))
                set(allowed FALSE)
            endif()
            if(NOT allowed)
                string(APPEND violations "\n  ${source} includes ${target}")
            endif()
        endforeach()
    endforeach()
    if(violations)
        message(FATAL_ERROR "Includes that point up the layers (see cmake/CheckLayers.cmake):${violations}")
    endif()
endfunction()
