# Debian's hardening (what `dpkg-buildflags` gives on bookworm with hardening=+bindnow): stack
# protection, the fortified C library calls, read-only relocations bound at start. Turned on for the trees the
# Debian packages are made from (scripts/package.sh, scripts/test.sh's release tree).
option(BREVAND_HARDENING "Build with Debian's hardening flags (stack protector, fortify, relro, bind now)" OFF)
if(BREVAND_HARDENING)
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
    # Fortify needs the optimiser; a build without it (Debug) would only warn.
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
