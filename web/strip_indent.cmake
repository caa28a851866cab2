# Copies a page without the blanks that begin its lines: the browser shows none of them (the
# pages hold no <pre> or <textarea>), and a first visit loads every byte.
file(READ ${INPUT} text)
string(REGEX REPLACE "\n[ ]+" "\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
