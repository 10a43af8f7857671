# Checks that every #include "<folder>/…" of a file under src/ names a folder that the file's own
# folder may include, so that a header reaching the wrong way (the window into the browser layer,
# a lower layer into a higher one) fails the tests instead of waiting for someone to notice.
#
#   cmake -DSOURCE_DIR=<repository>/src -P cmake/CheckIncludeDirections.cmake
#
# The layers, lowest first: model ← storage ← html, document ← browser, platform ← ui ← app, with browserapi
# (the browser layer as the window sees it: headers only) below browser, ui and app. A folder may
# always include from itself. A folder under src/ that the table does not name fails the check:
# a new layer gets its row here when it is made.

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR must name the src/ folder")
endif()

# <folder>: the folders it may include from.
set(allowed_model "")
set(allowed_storage model)
set(allowed_html storage model)
set(allowed_document storage model)
set(allowed_browserapi model)
set(allowed_platform html storage model)
set(allowed_browser browserapi platform html storage model)
set(allowed_ui browserapi document platform html storage model)
set(allowed_app ui browser browserapi document platform html storage model)

file(GLOB folders RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(layers "")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/${folder}")
        list(APPEND layers "${folder}")
    endif()
endforeach()

set(faults "")
foreach(folder IN LISTS layers)
    if(NOT DEFINED allowed_${folder})
        list(APPEND faults "src/${folder}/: a folder with no row in cmake/CheckIncludeDirections.cmake")
        continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
        "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS lines)
            # Only includes by folder ("ui/MainWindow.h"); "ui_MainWindow.h" and "x.moc" are the
            # build's own files.
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/")
                continue()
            endif()
            set(target "${CMAKE_MATCH_1}")
            if(target STREQUAL folder)
                continue()
            endif()
            list(FIND layers "${target}" known)
            list(FIND allowed_${folder} "${target}" permitted)
            if(known EQUAL -1)
                list(APPEND faults "src/${source}: ${line} (no folder src/${target}/)")
            elseif(permitted EQUAL -1)
                list(JOIN allowed_${folder} ", " may)
                list(APPEND faults "src/${source}: ${line} (${folder}/ may include only: ${may})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
list(LENGTH layers count)
message(STATUS "Includes between the ${count} folders of src/ follow the layers")
