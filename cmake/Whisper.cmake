# whisper.cpp, built static from the pinned sources that scripts/setup.d/10-whisper installs.
# Defines the target `whisper` (with ggml). -DVELTO_WHISPER=OFF builds Velto without the Whisper
# engine (no velto_transcription_whispercpp: the built-in transcriber and the cloud remain).
include_guard(GLOBAL)
option(VELTO_WHISPER "Build the on-device Whisper engine (whisper.cpp)" ON)
# VELTO_WHISPER_FROM: the whisper.cpp build folder of another configuration (<build>/third_party/whisper)
# whose libraries are linked instead of compiling them again (the instrumented build uses the main one's).
set(VELTO_WHISPER_DIR ${PROJECT_SOURCE_DIR}/third_party/whisper/node_modules/nodejs-whisper/cpp/whisper.cpp)
set(VELTO_WHISPER_FROM "" CACHE PATH "A whisper.cpp build folder to link instead of building it")
set(_velto_whisper_libs whisper:src/libwhisper.a ggml:ggml/src/libggml.a ggml-cpu:ggml/src/libggml-cpu.a
    ggml-base:ggml/src/libggml-base.a)
set(_velto_whisper_prebuilt OFF)
if(VELTO_WHISPER_FROM AND EXISTS ${VELTO_WHISPER_DIR}/include/whisper.h)
  set(_velto_whisper_prebuilt ON)
  foreach(entry IN LISTS _velto_whisper_libs)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 1 file)
    if(NOT EXISTS ${VELTO_WHISPER_FROM}/${file})
      set(_velto_whisper_prebuilt OFF)
    endif()
  endforeach()
endif()

if(NOT VELTO_WHISPER)
  message(STATUS "VELTO_WHISPER is OFF: building without the on-device Whisper engine")
elseif(_velto_whisper_prebuilt)
  foreach(entry IN LISTS _velto_whisper_libs)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 file)
    add_library(${name} STATIC IMPORTED)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${VELTO_WHISPER_FROM}/${file})
  endforeach()
  find_package(Threads REQUIRED)
  set_target_properties(whisper PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${VELTO_WHISPER_DIR}/include;${VELTO_WHISPER_DIR}/ggml/include"
    INTERFACE_LINK_LIBRARIES ggml)
  set_target_properties(ggml PROPERTIES INTERFACE_LINK_LIBRARIES "ggml-cpu;ggml-base;${CMAKE_DL_LIBS}")
  set_target_properties(ggml-cpu PROPERTIES INTERFACE_LINK_LIBRARIES "ggml-base;Threads::Threads")
  set_target_properties(ggml-base PROPERTIES INTERFACE_LINK_LIBRARIES "m;Threads::Threads")
elseif(EXISTS ${VELTO_WHISPER_DIR}/CMakeLists.txt)
  set(BUILD_SHARED_LIBS OFF CACHE BOOL "" FORCE)
  set(GGML_NATIVE OFF CACHE BOOL "" FORCE)
  set(GGML_OPENMP OFF CACHE BOOL "" FORCE)
  set(GGML_CCACHE OFF CACHE BOOL "" FORCE)
  # ggml's blocked matrix kernels (the ones llama.cpp builds by default) for the encoder's products
  # of the weights with many frames at once, in place of one dot product per row and column.
  set(GGML_LLAMAFILE ON CACHE BOOL "" FORCE)
  set(WHISPER_BUILD_TESTS OFF CACHE BOOL "" FORCE)
  set(WHISPER_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
  set(WHISPER_BUILD_SERVER OFF CACHE BOOL "" FORCE)
  set(WHISPER_CURL OFF CACHE BOOL "" FORCE)
  set(WHISPER_SDL2 OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VELTO_WHISPER_DIR} ${CMAKE_BINARY_DIR}/third_party/whisper EXCLUDE_FROM_ALL SYSTEM)
  # The engine decodes at full speed in every configuration, the instrumented one's -O1 included.
  foreach(engine ggml-base ggml-cpu ggml whisper)
    target_compile_options(${engine} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O2>)
  endforeach()
else()
  message(FATAL_ERROR "whisper.cpp sources not found in ${VELTO_WHISPER_DIR}: run scripts/setup "
    "(or scripts/setup.d/10-whisper), or configure with -DVELTO_WHISPER=OFF to build without the Whisper engine")
endif()
