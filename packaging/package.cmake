# The installed program: its icon, the install rules (cmake --install) and the
# Debian package (make package, CPack). Included by the top-level CMakeLists.
#
#   bin/sekisan
#   share/sekisan/data/                    the shipped data; the program looks
#                                          for it beside its bin/ folder
#   share/applications/<id>.desktop        the menu entry (Office), opens *.kas
#   share/mime/packages/sekisan.xml        *.kas estimates, *.kxt settings
#   share/icons/hicolor/*/apps/sekisan.*   the icon, SVG and PNGs
#   share/metainfo/<id>.metainfo.xml       AppStream
#   share/doc/sekisan/, share/man/man1/    copyright, changelog, manual page

# The desktop file's name, the AppStream id and the name the program gives the
# desktop for its windows (app/main.cpp): one name in the three places.
set(SEKISAN_APP_ID "jp.sekisan.Sekisan")
set(SEKISAN_MAINTAINER "電気工事積算ソフト開発チーム <sekisan@example.com>" CACHE STRING
    "Maintainer of the Debian package: name <address>")
set(SEKISAN_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(SEKISAN_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# The icon's PNGs, drawn from its SVG by every build: the theme's sizes for
# the menu and the file manager, and the window icon built into the program.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(SEKISAN_ICON_SIZES 16 22 24 32 48 64 128 256)
set(SEKISAN_ICON_PNGS)
foreach(size IN LISTS SEKISAN_ICON_SIZES)
  set(dir ${SEKISAN_PACKAGING_OUT}/icons/${size}x${size}/apps)
  add_custom_command(OUTPUT ${dir}/sekisan.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${dir}/sekisan.png ${SEKISAN_PACKAGING}/sekisan.svg
    DEPENDS ${SEKISAN_PACKAGING}/sekisan.svg
    COMMENT "Icon ${size}x${size}" VERBATIM)
  list(APPEND SEKISAN_ICON_PNGS ${dir}/sekisan.png)
endforeach()
qt_add_resources(sekisan sekisan_icon PREFIX /icons BASE ${SEKISAN_PACKAGING_OUT}/icons
                 FILES ${SEKISAN_ICON_PNGS})
target_compile_definitions(sekisan PRIVATE SEKISAN_APP_ID="${SEKISAN_APP_ID}")

# The Debian changelog and the manual page, compressed as Debian keeps them.
configure_file(${SEKISAN_PACKAGING}/sekisan.metainfo.xml.in
               ${SEKISAN_PACKAGING_OUT}/${SEKISAN_APP_ID}.metainfo.xml @ONLY)
configure_file(${SEKISAN_PACKAGING}/changelog.in ${SEKISAN_PACKAGING_OUT}/changelog @ONLY)
configure_file(${SEKISAN_PACKAGING}/sekisan.1 ${SEKISAN_PACKAGING_OUT}/sekisan.1 @ONLY)
foreach(doc changelog sekisan.1)
  add_custom_command(OUTPUT ${SEKISAN_PACKAGING_OUT}/${doc}.gz
    COMMAND sh -c "gzip -9n < '${SEKISAN_PACKAGING_OUT}/${doc}' > '${SEKISAN_PACKAGING_OUT}/${doc}.gz'"
    DEPENDS ${SEKISAN_PACKAGING_OUT}/${doc} VERBATIM)
endforeach()
add_custom_target(package_files ALL DEPENDS
  ${SEKISAN_PACKAGING_OUT}/changelog.gz ${SEKISAN_PACKAGING_OUT}/sekisan.1.gz)

# Install rules. The program finds its data at ../share/sekisan/data from its
# own folder, so the two folders are fixed.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS sekisan RUNTIME DESTINATION bin)
# data/ holds the client cost workbook the build writes there.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/sekisan/data
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${SEKISAN_PACKAGING}/sekisan.desktop DESTINATION share/applications
        RENAME ${SEKISAN_APP_ID}.desktop)
install(FILES ${SEKISAN_PACKAGING}/sekisan-mime.xml DESTINATION share/mime/packages RENAME sekisan.xml)
install(FILES ${SEKISAN_PACKAGING}/sekisan.svg DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${SEKISAN_PACKAGING_OUT}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${SEKISAN_PACKAGING_OUT}/${SEKISAN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${SEKISAN_PACKAGING}/copyright ${SEKISAN_PACKAGING_OUT}/changelog.gz
        DESTINATION share/doc/sekisan)
install(FILES ${SEKISAN_PACKAGING_OUT}/sekisan.1.gz DESTINATION share/man/man1)
install(FILES ${SEKISAN_PACKAGING}/lintian-overrides DESTINATION share/lintian/overrides RENAME sekisan)

# The Debian package: make package (the build, then cpack -G DEB in the build
# folder). CPack packs what the build made: it builds nothing first, so the
# test that packs (tests/package/) does not run a build beside the others.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sekisan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SEKISAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binary (dpkg-shlibdeps); the documents need the
# IPA fonts (the Windows fonts' stand-ins) and Carlito (the workbooks' Calibri),
# the dialogs' Japanese buttons Qt's translations. The Excel export opens its
# workbooks in the desktop's spreadsheet program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-crosextra-carlito, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"estimating program for electrical installation work (Japanese)
電気工事業者のための積算ソフトです。工事項目に材料表から、あるいは手入力で
明細を加えると、明細ごとに単価と金額を計算し、諸経費と消費税を加えた見積書を
作ります。見積書と請求書の印刷、Excel への書き出し（見積書、原価集計表）をし、
見積を見積ファイル（*.kas）に保存します。

An estimating program for electrical installation contractors in Japan: it
prices the lines of an estimate from material catalogues or typed entries,
builds the estimate sheet with expenses, tax and a rounded total, prints
estimates and invoices, exports Excel workbooks and saves the estimate in a
text file (*.kas). Its user interface and documents are Japanese.")
include(CPack)
