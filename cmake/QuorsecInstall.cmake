# Install and export rules, so that a host finds the library with find_package(QuorSec).
include(CMakePackageConfigHelpers)

set(QUORSEC_INCLUDE_INSTALL_DIR ${CMAKE_INSTALL_INCLUDEDIR}/QuorSec)
set(QUORSEC_CONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QuorSec)

# The headers a host's code reaches through Quorsec/Host.h, installed with their relative paths.
set(QUORSEC_PUBLIC_HEADERS
  Quorsec/Host.h
  Quorsec/Quorsec.h
  Quorsec/MenuCaption.h
  schema/AccountPolicy.h
  schema/DataFileMessages.h
  schema/PasswordHash.h
  schema/SecurityRules.h
  schema/SecurityStore.h
  schema/StoreErrors.h
  EIniFile/EntryTable.h
  EIniFile/TEIniFile.h
  EIniFile/TETextFile.h
  EIniFile/RecordFormat.h
  platform/runtime/DateTime.h
  platform/runtime/RecordFile.h
  platform/runtime/FileHandle.h
  platform/ui/Click.h
  platform/ui/FormCreation.h
  platform/ui/Messages.h
  platform/ui/TComponent.h
  platform/ui/Text8.h
)

# quorsec_export_library(TARGET): the library goes into the export set; its headers are found in
# the source tree while building and under the install prefix once installed.
function(quorsec_export_library target)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${QUORSEC_INCLUDE_INSTALL_DIR}>)
  if(NOT QUORSEC_INSTALL)
    return()
  endif()
  install(TARGETS ${target} EXPORT QuorSecTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()

# quorsec_install_program(TARGET): a command-line tool, into the prefix's bin folder.
function(quorsec_install_program target)
  if(QUORSEC_INSTALL)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()

function(quorsec_install_package)
  if(NOT QUORSEC_INSTALL)
    return()
  endif()
  foreach(header IN LISTS QUORSEC_PUBLIC_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${header}
      DESTINATION ${QUORSEC_INCLUDE_INSTALL_DIR}/${folder})
  endforeach()
  install(EXPORT QuorSecTargets NAMESPACE QuorSec:: DESTINATION ${QUORSEC_CONFIG_INSTALL_DIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QuorSecConfig.cmake.in
    ${PROJECT_BINARY_DIR}/QuorSecConfig.cmake
    INSTALL_DESTINATION ${QUORSEC_CONFIG_INSTALL_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorSecConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/QuorSecConfig.cmake
    ${PROJECT_BINARY_DIR}/QuorSecConfigVersion.cmake
    DESTINATION ${QUORSEC_CONFIG_INSTALL_DIR})
endfunction()

# quorsec_install_designer_plugin(TARGET): the plugin goes where Qt 6 Designer looks for plugins,
# below the install prefix (Qt's own plugin folder when the prefix is Qt's, e.g. /usr).
function(quorsec_install_designer_plugin target)
  if(NOT QUORSEC_INSTALL)
    return()
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION ${QT6_INSTALL_PLUGINS}/designer)
endfunction()
