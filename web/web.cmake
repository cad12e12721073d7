# The web build's half of the CMake project (included when EMSCRIPTEN).
#
# QM_WEB_PREFIX is the library prefix tools/build-web made. Each package is
# pointed at explicitly: the emscripten sysroot carries CMake configs of its
# own that mean libraries downloaded at build time.
set(QM_WEB_PREFIX "" CACHE PATH "Prefix of the web build's libraries (tools/build-web)")
set(QM_WEB_RES "${CMAKE_SOURCE_DIR}/res" CACHE PATH "The assets packed into the page's data file")
if(NOT QM_WEB_PREFIX OR NOT EXISTS "${QM_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "QM_WEB_PREFIX must name the library prefix tools/build-web builds")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${QM_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${QM_WEB_PREFIX}")
set(SDL2_DIR "${QM_WEB_PREFIX}/lib/cmake/SDL2")
set(SDL2_image_DIR "${QM_WEB_PREFIX}/lib/cmake/SDL2_image")
set(SDL2_ttf_DIR "${QM_WEB_PREFIX}/lib/cmake/SDL2_ttf")
set(SDL2_mixer_DIR "${QM_WEB_PREFIX}/lib/cmake/SDL2_mixer")
set(box2d_DIR "${QM_WEB_PREFIX}/lib/cmake/box2d")
set(nlohmann_json_DIR "${QM_WEB_PREFIX}/share/cmake/nlohmann_json")
set(Freetype_ROOT "${QM_WEB_PREFIX}")
# SDL2_image decodes PNG with its built-in stb backend; its installed config
# still asks for libpng and libjpeg, which are not needed: stand-ins.
add_library(PNG::PNG INTERFACE IMPORTED)
add_library(JPEG::JPEG INTERFACE IMPORTED)
find_package(SDL2 REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_DIR}")
find_package(SDL2_image REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_image_DIR}")
find_package(SDL2_ttf REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_ttf_DIR}")
find_package(SDL2_mixer REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${SDL2_mixer_DIR}")
find_package(box2d REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${box2d_DIR}")
find_package(nlohmann_json REQUIRED CONFIG NO_DEFAULT_PATH PATHS "${nlohmann_json_DIR}")
set(QM_LIBS SDL2_image::SDL2_image-static SDL2_ttf::SDL2_ttf-static
    SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static box2d::box2d nlohmann_json::nlohmann_json)

# emcc's linker runs JavaScript that needs Debian's Node modules, which the
# machine's node does not search by itself.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=/usr/share/nodejs")

# Exceptions are caught (a corrupt settings file is a parse error to
# recover from), so they are on in every object and at the link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page's files: quillmarch.js/.wasm/.data from the link, then the page,
# manifest, service worker and icons copied beside them, every file also
# gzip-compressed for the server to send as it is.
function(qm_web_executable)
  add_executable(quillmarch ${CMAKE_SOURCE_DIR}/app/web_main.cpp)
  target_compile_options(quillmarch PRIVATE ${QM_WARNINGS})
  target_link_libraries(quillmarch PRIVATE qm_app)
  set(site "${CMAKE_BINARY_DIR}/site")
  set_target_properties(quillmarch PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" SUFFIX ".js")
  set(lib "${CMAKE_SOURCE_DIR}/web/library_qm.js")
  target_link_options(quillmarch PRIVATE
    "SHELL:--preload-file ${QM_WEB_RES}@/res"
    "SHELL:--js-library ${lib}"
    -lidbfs.js
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sMIN_WEBGL_VERSION=1
    -sEXPORTED_FUNCTIONS=_main,_qm_web_state,_qm_web_storage_loaded,_qm_web_share_done
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
    -sEXIT_RUNTIME=0)
  set_property(TARGET quillmarch APPEND PROPERTY LINK_DEPENDS "${lib}")
  file(GLOB_RECURSE _res CONFIGURE_DEPENDS "${QM_WEB_RES}/*")
  set_property(TARGET quillmarch APPEND PROPERTY LINK_DEPENDS ${_res})
endfunction()
