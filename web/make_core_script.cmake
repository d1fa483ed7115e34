# Writes the module as a script for a page opened from file://, which may
# not fetch the .wasm beside it: the bytes as hexadecimal text, which the
# page turns back into the module.  Run as a script at build time:
#   cmake -DWASM=.../angulos-core.wasm -DSCRIPT=.../angulos-core-wasm.js -P make_core_script.cmake
file(READ ${WASM} hex HEX)
file(WRITE ${SCRIPT} "// angulos-core.wasm for a page opened as a file.\nwindow.angulosCoreHex = \"${hex}\";\n")
