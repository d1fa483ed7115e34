# The resources angulos.exe and angulos-cli.exe share: one manifest
# template (program.exe.manifest.in) and one version record
# (version_record.rc), which each program's own .rc includes beside the
# icon.
#
#   angulos_windows_resources(TARGET RC_FILE DESCRIPTION [DEPENDENCIES XML])
#
# writes TARGET.exe.manifest (DESCRIPTION its description, XML any
# dependentAssembly elements) where RC_FILE finds it, and adds RC_FILE to
# TARGET with the project's version numbers.
set(angulos_windows_resources_dir ${CMAKE_CURRENT_LIST_DIR})

function(angulos_windows_resources target rc description)
  cmake_parse_arguments(PARSE_ARGV 3 option "" "DEPENDENCIES" "")
  set(here ${angulos_windows_resources_dir})
  set(ANGULOS_MANIFEST_NAME ${target})
  set(ANGULOS_MANIFEST_DESCRIPTION ${description})
  set(ANGULOS_MANIFEST_DEPENDENCIES "${option_DEPENDENCIES}")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  configure_file(${here}/program.exe.manifest.in ${generated}/${target}.exe.manifest @ONLY)

  target_sources(${target} PRIVATE ${rc})
  # windres looks for the manifest, the version record and the icon along
  # the include path.
  target_include_directories(${target} PRIVATE ${generated} ${here} ${PROJECT_SOURCE_DIR}/app/icons/generated)
  target_compile_definitions(${target} PRIVATE
    ANGULOS_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    ANGULOS_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    ANGULOS_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  )
  # A change of the manifest, the record or the icon rebuilds the resources.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS
    ${generated}/${target}.exe.manifest
    ${here}/version_record.rc
    ${PROJECT_SOURCE_DIR}/app/icons/generated/angulos.ico)
endfunction()
