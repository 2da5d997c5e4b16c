# The Debian package: `cpack -G DEB` in a build folder configured with the prefix /usr
# (tools/make-package.sh does it all). It holds what `cmake --install` installs.

# The licence and the list of changes, where Debian keeps them for every package.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${TWINSIFT_GUIDE_DIR})
find_program(TWINSIFT_GZIP gzip REQUIRED)
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${TWINSIFT_GZIP} -DARGUMENTS=-9n
        -DINPUT=${CMAKE_CURRENT_LIST_DIR}/changelog -DOUTPUT=${changelog}
        -P ${PROJECT_SOURCE_DIR}/cmake/Filter.cmake
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog ${PROJECT_SOURCE_DIR}/cmake/Filter.cmake
    VERBATIM)
add_custom_target(twinsift_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${TWINSIFT_GUIDE_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twinsift)
set(CPACK_PACKAGE_VENDOR "The Twinsift developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "remove from one list the items found in another")
set(CPACK_PACKAGE_DESCRIPTION "\
Twinsift shows two plain-text lists side by side. Find duplicates walks the
right list from top to bottom and, for each of its items, deletes the topmost
equal item of the left list, with or without regard to letter case, and logs
every removed item and a summary. The right items that found no equal item
are marked, with the reason when one nearly matches.

The window loads and saves lists in their encodings (UTF-8, UTF-16,
Windows-1252), removes duplicates, sorts and trims a list; a save never leaves
the old file damaged. It stays fast on lists of millions of lines.

twinsift-cli runs the same list commands in scripts, without a display.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Twinsift maintainers <maintainers@users.noreply.c-seed-8829fef7.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(TWINSIFT_HOME_PAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TWINSIFT_HOME_PAGE}")
endif()
# twinsift_VERSION_ARCH.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# dpkg-shlibdeps works out the libraries from the binaries. Qt loads the SVG icon through a
# plugin that no binary names, so its package is listed by hand; xdg-open opens the guide.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

# What Debian's tools expect of any package: stripped binaries, folders that everyone may
# read, and control files with the usual permissions.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
