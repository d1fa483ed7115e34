# The pictures of the program's icon, the one list of them: the window's
# icon and the desktop's hold the full-colour ones (32-bit colour with
# transparency), the Windows icon group MAINICON those and the palette ones
# (256 colours), 14 in all.  make_icons.sh renders them from this list, the
# builds install and embed them, and the tests check each picture against it.
set(ANGULOS_ICON_FULL_COLOUR_SIZES 256 128 96 80 72 64 48 32 24 16)
set(ANGULOS_ICON_PALETTE_SIZES 48 32 24 16)
