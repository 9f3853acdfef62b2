# Sourced (sh or bash) by whatever runs Wine. Wine names files in the
# character set of its LC_CTYPE: with no locale set, as on a fresh Debian,
# that is ASCII, and a file whose name has an accent ("pêche.jpg", "quiz
# (nouvelles réponses).txt") can be neither opened nor made. A caller whose
# character set is not UTF-8 gets C.UTF-8, which Debian always has: as
# LC_CTYPE alone, so that the caller's language stays, or as LC_ALL when that
# is set, since it outranks LC_CTYPE. A caller already in UTF-8 is left as is.
case "$(locale charmap 2>/dev/null)" in
  UTF-8) ;;
  *) if [ -n "${LC_ALL:-}" ]; then export LC_ALL=C.UTF-8; else export LC_CTYPE=C.UTF-8; fi ;;
esac
