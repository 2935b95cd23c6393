# The Debian packages, made by CPack from this build's installation (no second compile):
#   cpack --config build/CPackConfig.cmake -B build/packages
# gives syntavo_VERSION_amd64.deb and syntavo-server_VERSION_amd64.deb.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME syntavo)
set(CPACK_PACKAGE_VENDOR Syntavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Syntavo maintainers <maintainers@syntavo.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The installation runs into the package's folder with DESTDIR, so that the service unit's
# absolute folder lands inside it too.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://syntavo.org")
# The libraries the programs link, found by dpkg-shlibdeps; what is loaded at run time
# (Qt's SQL drivers and platform plugins, GStreamer's MP3 decoder, the fonts) is named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME syntavo)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, gstreamer1.0-plugins-good, fonts-liberation")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "hunspell-en-us, link-grammar-dictionaries-en")
# The first line is the summary; CPack indents the others as the control file wants them.
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
    "grammar tutor with sentence diagramming
Syntavo teaches grammar one sentence at a time: students read review pages,
answer questions, diagram sentences word by word, mark the punctuation and
capital letters a sentence needs, and practise with memory drills. Every task
is scored, and each student's progress is kept lesson by lesson.
.
It runs standalone on an embedded database, set up from its first window with
the demo workbooks, or as a client of a school's server. The package holds the
program, the installation tool syntavo-install and the demo workbooks.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME syntavo-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "syntavo (= ${PROJECT_VERSION}), postgresql-client")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "school server kit for the Syntavo grammar tutor
The set-up command setup-school-server.sh makes a school's PostgreSQL database
for Syntavo with its roles, schema and workbooks, writes the settings file the
classroom machines read, and starts the discovery responder.
.
syntavo-discovery-responder, with its systemd unit, answers the classroom
machines' search for the school's server.")

include(CPack)
