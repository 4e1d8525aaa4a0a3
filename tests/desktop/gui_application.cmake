# Checks that the program is built as a GUI application for the desktops that tell
# the two apart: on Windows it must open no console window, on macOS it must be an
# application bundle. The build passes the program's target properties in.
# Usage: cmake -DWIN32_EXECUTABLE=<value> -DMACOSX_BUNDLE=<value> -P gui_application.cmake
foreach(property WIN32_EXECUTABLE MACOSX_BUNDLE)
    if(NOT ${property})
        message(FATAL_ERROR "FAIL: the program is not marked ${property} (it is \"${${property}}\")")
    endif()
endforeach()
message(STATUS "PASS: the program is a GUI application on Windows and macOS")
