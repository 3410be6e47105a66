# Included by the root CMakeLists.txt for the cross build to Windows. The sysroot of mingw-w64
# rightly hides the host's /usr/include: fmt, fast_float and nlohmann/json (all header-only) come
# in through build/windows/.../host-headers, and GoogleTest is compiled from /usr/src/googletest
# with the cross compiler. The redirect files below answer find_package(GTest) and
# find_package(nlohmann_json) with these targets.
foreach(header fmt/format.h fast_float/fast_float.h nlohmann/json.hpp)
    string(MAKE_C_IDENTIFIER ${header} variable)
    find_path(KALVO_HOST_${variable} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
endforeach()
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(folder fmt fast_float nlohmann)
    if(NOT EXISTS ${host_headers}/${folder})
        file(CREATE_LINK /usr/include/${folder} ${host_headers}/${folder} SYMBOLIC)
    endif()
endforeach()
set(KALVO_FMT_INCLUDE_DIR ${host_headers} CACHE PATH "fmt headers" FORCE)
set(KALVO_FAST_FLOAT_INCLUDE_DIR ${host_headers} CACHE PATH "fast_float headers" FORCE)

add_library(kalvo_host_json INTERFACE)
target_include_directories(kalvo_host_json SYSTEM INTERFACE ${host_headers})
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake
     "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
     "    add_library(nlohmann_json::nlohmann_json ALIAS kalvo_host_json)\n"
     "endif()\n")
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config-version.cmake
     "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")

if(KALVO_BUILD_TESTS)
    set(KALVO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory(${KALVO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")
endif()
