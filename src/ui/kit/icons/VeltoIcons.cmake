# The kit's icon images: every name of names.txt as "ph-<name>.svg" in an output folder, taken from
# this folder (names the set lacks) or from the icon set (@phosphor-icons/core: "-bold" and
# "-fill" names from its bold and fill sets, the rest from its regular set). Without the icon set
# the configuration stops and names the command that fetches it: an application built without it
# would draw blank icons on nearly every button.
#
# Included by src/ui/kit/CMakeLists.txt, or run as a script:
#   cmake -DNAMES=<names.txt> -DPACKAGE=<assets folder> -DOUT=<folder> -P VeltoIcons.cmake

# velto_resolve_icons(<names file> <icon set's assets folder> <output folder> <variable>):
# copies the images and sets <variable> to the list of copied files.
function(velto_resolve_icons names_file package out var)
  get_filename_component(own "${names_file}" DIRECTORY)
  file(STRINGS "${names_file}" names REGEX "^[a-z0-9-]+$")
  if(NOT EXISTS "${package}/regular")
    message(FATAL_ERROR
      "Velto.Kit: the icon set is not there (${package}). Fetch it with\n"
      "  scripts/setup\n"
      "(or scripts/setup.d/20-icons for the icons alone), then configure again.")
  endif()
  file(MAKE_DIRECTORY "${out}")
  set(files "")
  set(missing "")
  foreach(name IN LISTS names)
    set(src "")
    if(EXISTS "${own}/${name}.svg")
      set(src "${own}/${name}.svg")
    elseif(name MATCHES "-bold$" AND EXISTS "${package}/bold/${name}.svg")
      set(src "${package}/bold/${name}.svg")
    elseif(name MATCHES "-fill$" AND EXISTS "${package}/fill/${name}.svg")
      set(src "${package}/fill/${name}.svg")
    elseif(EXISTS "${package}/regular/${name}.svg")
      set(src "${package}/regular/${name}.svg")
    endif()
    if(src)
      configure_file("${src}" "${out}/ph-${name}.svg" COPYONLY)
      list(APPEND files "${out}/ph-${name}.svg")
    else()
      list(APPEND missing ${name})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR
      "Velto.Kit: neither the icon set nor ${own} has an image for ${missing}. A name of "
      "names.txt that the set lacks needs its own <name>.svg there; if the set is out of date, "
      "fetch it again with\n  scripts/setup.d/20-icons")
  endif()
  set(${var} "${files}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  velto_resolve_icons("${NAMES}" "${PACKAGE}" "${OUT}" icon_files)
  list(LENGTH icon_files count)
  message(STATUS "Velto.Kit: ${count} icons")
endif()
