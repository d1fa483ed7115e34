# The pictures of the program's icon, the one list of them: the window's
# icon holds the full-colour ones (32-bit colour with transparency), the
# Windows icon group MAINICON those and the palette ones (256 colours), 14 in
# all, and the desktop's icon theme (hicolor) a full-colour picture in each
# of its sizes.  make_icons.sh renders them from these lists, the builds
# install and embed them, and the tests check each picture against them.
set(ANGULOS_ICON_FULL_COLOUR_SIZES 256 128 96 80 72 64 48 32 24 16)
set(ANGULOS_ICON_PALETTE_SIZES 48 32 24 16)
# Every size of a folder of the hicolor theme's apps; it has no 80 (that
# picture is for Windows), and 22, 36, 192 and 512 are for the theme only.
set(ANGULOS_ICON_THEME_SIZES 512 256 192 128 96 72 64 48 36 32 24 22 16)
