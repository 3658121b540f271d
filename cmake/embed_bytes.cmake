# Writes OUTPUT, a C++ source that defines FUNCTION (in namespace rt) returning the bytes of
# INPUT: a file bundled with the program, such as the browser's screen font.
file(READ "${INPUT}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
     "// Made by the build from ${FILE_NAME}; do not edit.\n"
     "#include <cstdint>\n#include <span>\n\nnamespace rt {\n\n"
     "namespace {\nconstexpr std::uint8_t bytes[] = {\n${bytes}\n};\n}  // namespace\n\n"
     "std::span<const std::uint8_t> ${FUNCTION}() { return bytes; }\n\n}  // namespace rt\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
