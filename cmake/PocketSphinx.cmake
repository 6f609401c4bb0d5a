# PocketSphinx, built as a shared library from the sources of the version Debian packages, with
# Velto's patches (scripts/setup.d/11-pocketsphinx installs them). The built-in recogniser opens
# it when first used (src/platform/speech), and opens Debian's own build where it is absent.
# Defines the target `velto_pocketsphinx` when the sources are there.
set(VELTO_POCKETSPHINX_DIR ${PROJECT_SOURCE_DIR}/third_party/pocketsphinx/source)
if(EXISTS ${VELTO_POCKETSPHINX_DIR}/src/libpocketsphinx/pocketsphinx.c)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SPHINXBASE REQUIRED sphinxbase)
  find_library(VELTO_SPHINXBASE_LIBRARY sphinxbase HINTS ${SPHINXBASE_LIBRARY_DIRS} REQUIRED)
  # The library's own list of sources (its Makefile.am).
  set(_velto_ps ${VELTO_POCKETSPHINX_DIR}/src/libpocketsphinx)
  add_library(velto_pocketsphinx SHARED
    ${_velto_ps}/acmod.c ${_velto_ps}/bin_mdef.c ${_velto_ps}/blkarray_list.c ${_velto_ps}/dict.c
    ${_velto_ps}/dict2pid.c ${_velto_ps}/fsg_history.c ${_velto_ps}/fsg_lextree.c ${_velto_ps}/fsg_search.c
    ${_velto_ps}/allphone_search.c ${_velto_ps}/kws_search.c ${_velto_ps}/kws_detections.c ${_velto_ps}/hmm.c
    ${_velto_ps}/mdef.c ${_velto_ps}/ms_gauden.c ${_velto_ps}/ms_mgau.c ${_velto_ps}/ms_senone.c
    ${_velto_ps}/ngram_search.c ${_velto_ps}/ngram_search_fwdtree.c ${_velto_ps}/ngram_search_fwdflat.c
    ${_velto_ps}/phone_loop_search.c ${_velto_ps}/ps_alignment.c ${_velto_ps}/ps_lattice.c ${_velto_ps}/ps_mllr.c
    ${_velto_ps}/ptm_mgau.c ${_velto_ps}/s2_semi_mgau.c ${_velto_ps}/state_align_search.c ${_velto_ps}/tmat.c
    ${_velto_ps}/vector.c ${_velto_ps}/pocketsphinx.c)
  # Sources our patches add (present once scripts/setup has applied them).
  foreach(_velto_added mmio_shared.c ngram_model_dict.c)
    if(EXISTS ${_velto_ps}/${_velto_added})
      target_sources(velto_pocketsphinx PRIVATE ${_velto_ps}/${_velto_added})
    endif()
  endforeach()
  set_target_properties(velto_pocketsphinx PROPERTIES
    OUTPUT_NAME velto-pocketsphinx
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  target_include_directories(velto_pocketsphinx SYSTEM PRIVATE
    ${VELTO_POCKETSPHINX_DIR}/include ${_velto_ps} ${SPHINXBASE_INCLUDE_DIRS})
  target_compile_definitions(velto_pocketsphinx PRIVATE MODELDIR="/usr/share/pocketsphinx/model")
  # Its own code, built as Debian builds it (and at full speed in the instrumented configuration).
  target_compile_options(velto_pocketsphinx PRIVATE -w $<$<CONFIG:RelWithDebInfo,Release>:-O2>)
  target_link_libraries(velto_pocketsphinx PRIVATE ${VELTO_SPHINXBASE_LIBRARY} m)
  install(TARGETS velto_pocketsphinx LIBRARY DESTINATION lib/velto)
else()
  message(STATUS "PocketSphinx sources not found in ${VELTO_POCKETSPHINX_DIR} (scripts/setup.d/11-pocketsphinx): "
    "the built-in recogniser opens Debian's libpocketsphinx")
endif()
