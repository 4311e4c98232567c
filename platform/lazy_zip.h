/*
 * Redirects the libzip calls of any source that includes it through LAZYLIB_FN under
 * lazylib::kZip, while types and constants still come straight from zip.h.
 */
#pragma once
// libzip, opened when an .xlsx file is first read or patched (see lazylib.h).

#include "platform/lazylib.h"

#include <zip.h>

// These defines must follow the include of zip.h, or its declarations would be rewritten too. A
// macro is not expanded again inside itself, so LAZYLIB_FN receives the plain name zip_close.
#define zip_close LAZYLIB_FN(lazylib::kZip, zip_close)
#define zip_discard LAZYLIB_FN(lazylib::kZip, zip_discard)
#define zip_fclose LAZYLIB_FN(lazylib::kZip, zip_fclose)
#define zip_file_add LAZYLIB_FN(lazylib::kZip, zip_file_add)
#define zip_fopen_index LAZYLIB_FN(lazylib::kZip, zip_fopen_index)
#define zip_fread LAZYLIB_FN(lazylib::kZip, zip_fread)
#define zip_get_num_entries LAZYLIB_FN(lazylib::kZip, zip_get_num_entries)
#define zip_open LAZYLIB_FN(lazylib::kZip, zip_open)
#define zip_open_from_source LAZYLIB_FN(lazylib::kZip, zip_open_from_source)
#define zip_source_buffer LAZYLIB_FN(lazylib::kZip, zip_source_buffer)
#define zip_source_buffer_create LAZYLIB_FN(lazylib::kZip, zip_source_buffer_create)
#define zip_source_close LAZYLIB_FN(lazylib::kZip, zip_source_close)
#define zip_source_free LAZYLIB_FN(lazylib::kZip, zip_source_free)
// Takes an extra reference, so a source given to zip_open_from_source can still be read after
// zip_close releases the archive's own.
#define zip_source_keep LAZYLIB_FN(lazylib::kZip, zip_source_keep)
#define zip_source_open LAZYLIB_FN(lazylib::kZip, zip_source_open)
#define zip_source_read LAZYLIB_FN(lazylib::kZip, zip_source_read)
#define zip_source_stat LAZYLIB_FN(lazylib::kZip, zip_source_stat)
#define zip_stat_index LAZYLIB_FN(lazylib::kZip, zip_stat_index)
#define zip_stat_init LAZYLIB_FN(lazylib::kZip, zip_stat_init)
