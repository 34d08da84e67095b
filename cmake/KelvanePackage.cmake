# The installed package: `find_package(Kelvane)` gives kelvane::engine and kelvane::game (the core,
# what a phone build links) and, when they were built, the desktop back ends
# kelvane::engine_sdl_window, kelvane::engine_sdl_audio and kelvane::engine_headless_gl.
include(CMakePackageConfigHelpers)
set(KELVANE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kelvane)

install(TARGETS ${KELVANE_CORE_TARGETS} kelvane_game EXPORT KelvaneCoreTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(EXPORT KelvaneCoreTargets NAMESPACE kelvane:: DESTINATION ${KELVANE_PACKAGE_DIR} COMPONENT development)
if(KELVANE_BACKEND_TARGETS)
  install(TARGETS ${KELVANE_BACKEND_TARGETS} EXPORT KelvaneBackendTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(EXPORT KelvaneBackendTargets NAMESPACE kelvane:: DESTINATION ${KELVANE_PACKAGE_DIR}
          COMPONENT development)
endif()

# Headers keep their folders: #include "nodes/Sprite.h", #include "level/LevelEditor.h".
install(DIRECTORY ${PROJECT_SOURCE_DIR}/engine/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvane/engine
        COMPONENT development FILES_MATCHING PATTERN "*.h")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/Classes/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvane/game
        COMPONENT development FILES_MATCHING PATTERN "*.h")

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KelvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KelvaneConfig.cmake INSTALL_DESTINATION ${KELVANE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KelvaneConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/KelvaneConfig.cmake
  ${PROJECT_BINARY_DIR}/KelvaneConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/KelvaneCoreDependencies.cmake
  ${PROJECT_SOURCE_DIR}/cmake/KelvaneBackendDependencies.cmake
  DESTINATION ${KELVANE_PACKAGE_DIR} COMPONENT development)
