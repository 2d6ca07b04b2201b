# The distribution's hardening, in every build of every program: what Debian's packages get from
# dpkg-buildflags with hardening=+all, and stack clash protection. tests/toolchain/check_hardening.sh
# verifies the built and the packaged programs. Control flow protection (-fcf-protection) is left out:
# Debian 12's C start-up files lack its marks, so the linker drops it from every program anyway.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Fortified functions need an optimising build; the compiler may predefine another level.
add_compile_options(
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
  -fstack-protector-strong
  -fstack-clash-protection)
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
