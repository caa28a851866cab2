# Run by CPack while it stages the Debian package, never by `make install`: the lintian override
# is for lintian's check of the package, and a plain install has no use for it. CPack stages
# into $DESTDIR, which file(INSTALL) puts in front, at the package's own prefix.
file(INSTALL "${CPACK_MORVAX_LINTIAN_OVERRIDES}"
     DESTINATION "${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides" RENAME morvax)
