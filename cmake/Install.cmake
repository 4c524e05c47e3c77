# What `cmake --install` puts where, and the Debian packages CPack makes of it:
#   bin                         quillon, tavreg, tavinfo, tavprj
#   lib                         the three shared libraries with their SOVERSIONs; pkgconfig/*.pc;
#                               cmake/Tarvelmoor (imported targets and tarvelmoor_version_resource)
#   include/tarvelmoor          the libraries' public C headers, nothing else
#   share/tarvelmoor/texts      the text catalogues
#   share/man/man1              the manual pages
#   share/bash-completion       completion for tavprj and tavreg
# Programs and libraries find the libraries through the RUNPATH $ORIGIN/../lib, never a build path
# (tavprj links in what it uses and needs none).
# quillon loads libsmbclient only to browse the network (without it, the mounted shares are browsed),
# so the runtime package recommends it: the shared-library dependencies do not see it.
include(CMakePackageConfigHelpers)

set(TARVELMOOR_LIBRARIES TavCor_Reg10 tav_inf veskadel)
set(TARVELMOOR_PROGRAMS quillon tavreg tavinfo tavprj)

foreach(library ${TARVELMOOR_LIBRARIES})
    set_target_properties(${library} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 1)
    # Built against the source tree's include root; installed, the headers lie flat in include/tarvelmoor.
    set_property(TARGET ${library} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
                 "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>" "$<INSTALL_INTERFACE:include/tarvelmoor>")
endforeach()

install(TARGETS ${TARVELMOOR_PROGRAMS} RUNTIME DESTINATION bin COMPONENT runtime)
install(TARGETS ${TARVELMOOR_LIBRARIES} EXPORT TarvelmoorTargets
        LIBRARY DESTINATION lib COMPONENT runtime NAMELINK_COMPONENT dev)
install(FILES TavCor_Reg10/TavCor_Reg10.h tav_inf/tav_inf.h veskadel/veskadel.h
        DESTINATION include/tarvelmoor COMPONENT dev)

set(pc_descriptions
    "TavCor_Reg10|The calling program's internal name, program name, release and registry base"
    "tav_inf|Version and object information of Tarvelmoor record files"
    "veskadel|Services for the setup and maintenance tools of a Tarvelmoor installation")
foreach(entry ${pc_descriptions})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 PC_NAME)
    list(GET parts 1 PC_DESCRIPTION)
    configure_file(cmake/install/library.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${PC_NAME}.pc @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${PC_NAME}.pc DESTINATION lib/pkgconfig COMPONENT dev)
endforeach()

set(package_dir lib/cmake/Tarvelmoor)
install(EXPORT TarvelmoorTargets NAMESPACE Tarvelmoor:: DESTINATION ${package_dir} COMPONENT dev)
configure_package_config_file(cmake/install/TarvelmoorConfig.cmake.in ${CMAKE_BINARY_DIR}/TarvelmoorConfig.cmake
                              INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TarvelmoorConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TarvelmoorConfig.cmake ${CMAKE_BINARY_DIR}/TarvelmoorConfigVersion.cmake
              cmake/VersionResource.cmake
        DESTINATION ${package_dir} COMPONENT dev)

file(GLOB manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
install(FILES ${manual_pages} DESTINATION share/man/man1 COMPONENT runtime)
install(FILES tools/completion/tavprj tools/completion/tavreg
        DESTINATION share/bash-completion/completions COMPONENT runtime)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvelmoor)
# All four parts: the -dev package depends on exactly this version of the runtime package.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tarvelmoor)
set(CPACK_PACKAGE_CONTACT "Tarvelmoor administrators <admin@tarvelmoor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Administration suite of a networked Tarvelmoor CAD installation")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME tarvelmoor)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME tarvelmoor-dev)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS libsmbclient)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "tarvelmoor (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
