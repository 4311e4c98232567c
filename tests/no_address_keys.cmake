# The rules key nothing by where a text is stored: a table of texts is keyed
# by their characters (or their numbers), never by an address, which another
# text can take once the first is gone and which tells equal texts apart.
# Fails when a source of the rules library turns an address into a number or
# keys a table by a pointer to text.
#   cmake -DSOURCES=<rules sources, comma-separated> -P no_address_keys.cmake
include(${CMAKE_CURRENT_LIST_DIR}/rules_lines.cmake)
fail_on_rules_lines("u?intptr_t|quintptr|qintptr|(map|set|QHash|QSet|QMap)<const (QChar|QString|char16_t) ?\\*"
                    "rules key by a text's address; key by its characters instead")
