# The program's title, set here alone. The host takes it as MK3_TITLE (the
# window's title bar and --help), the page as its title, heading and web
# app manifest (host/web), and the menu entry, the AppStream data, the man
# page and the Debian package from these variables (cmake/install.cmake).
set(MK3_NAME "MORAVINKA 3")
set(MK3_MOTTO "Let's make our faces with me!")
set(MK3_TITLE "${MK3_NAME} - ${MK3_MOTTO}")
