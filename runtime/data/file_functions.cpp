// Registration of the file family: files and handles, the file system, ini
// files, HTTP requests, JSON, zip and CSV, in the family's order.
#include "runtime/core/functions.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/file_handles.h"
#include "runtime/data/fs_functions.h"
#include "runtime/data/ini_file.h"
#include "runtime/data/zip_unpack.h"

void Function_File_Init() {
    File_ResetBinarySlots();
    File_ResetTextSlots();
    Function_Add("file_bin_open", F_FileBinOpen, 2);
    Function_Add("file_bin_rewrite", F_FileBinRewrite, 1);
    Function_Add("file_bin_close", F_FileBinClose, 1);
    Function_Add("file_bin_position", F_FileBinPosition, 1);
    Function_Add("file_bin_size", F_FileBinSize, 1);
    Function_Add("file_bin_seek", F_FileBinSeek, 2);
    Function_Add("file_bin_read_byte", F_FileBinReadByte, 1);
    Function_Add("file_bin_write_byte", F_FileBinWriteByte, 2);
    Function_Add("file_text_open_from_string", F_FileTextOpenFromString, 1);
    Function_Add("file_text_open_read", F_FileTextOpenRead, 1);
    Function_Add("file_text_open_write", F_FileTextOpenWrite, 1);
    Function_Add("file_text_open_append", F_FileTextOpenAppend, 1);
    Function_Add("file_text_close", F_FileTextClose, 1);
    Function_Add("file_text_read_string", F_FileTextReadString, 1);
    Function_Add("file_text_read_real", F_FileTextReadReal, 1);
    Function_Add("file_text_readln", F_FileTextReadln, 1);
    Function_Add("file_text_eof", F_FileTextEof, 1);
    Function_Add("file_text_eoln", F_FileTextEoln, 1);
    Function_Add("file_text_write_string", F_FileTextWriteString, 2);
    Function_Add("file_text_write_real", F_FileTextWriteReal, 2);
    Function_Add("file_text_writeln", F_FileTextWriteln, 1);
    Function_Add("file_open_read", F_FileOpenRead, 1);
    Function_Add("file_open_write", F_FileOpenWrite, 1);
    Function_Add("file_open_append", F_FileOpenAppend, 1);
    Function_Add("file_close", F_FileClose, 0);
    Function_Add("file_eof", F_FileEof, 0);
    Function_Add("file_read_string", F_FileReadString, 0);
    Function_Add("file_read_real", F_FileReadReal, 0);
    Function_Add("file_readln", F_FileReadln, 0);
    Function_Add("file_write_string", F_FileWriteString, 1);
    Function_Add("file_write_real", F_FileWriteReal, 1);
    Function_Add("file_writeln", F_FileWriteln, 0);
    Function_Add("file_exists", F_FileExists, 1);
    Function_Add("file_delete", F_FileDelete, 1);
    Function_Add("file_rename", F_FileRename, 2);
    Function_Add("file_copy", F_FileCopy, 2);
    Function_Add("directory_exists", F_DirectoryExists, 1);
    Function_Add("directory_create", F_DirectoryCreate, 1);
    Function_Add("directory_destroy", F_DirectoryDestroy, 1);
    Function_Add("file_find_first", F_FileFindFirst, 2);
    Function_Add("file_find_next", F_FileFindNext, 0);
    Function_Add("file_find_close", F_FileFindClose, 0);
    Function_Add("file_attributes", F_FileAttributes, 2);
    Function_Add("filename_name", F_FilenameName, 1);
    Function_Add("filename_path", F_FilenamePath, 1);
    Function_Add("filename_dir", F_FilenameDir, 1);
    Function_Add("filename_drive", F_FilenameDrive, 1);
    Function_Add("filename_ext", F_FilenameExt, 1);
    Function_Add("filename_change_ext", F_FilenameChangeExt, 2);
    Function_Add("execute_program", F_ExecuteProgram, 3);
    Function_Add("execute_shell", F_ExecuteShell, 2);
    Function_Add("parameter_count", F_ParameterCount, 0);
    Function_Add("parameter_string", F_ParameterString, 1);
    Function_Add("environment_get_variable", F_EnvironmentGetVariable, 1);
    Function_Add("ini_open_from_string", F_IniOpenFromString, 1);
    Function_Add("ini_open", F_IniOpen, 1);
    Function_Add("ini_close", F_IniClose, 0);
    Function_Add("ini_read_string", F_IniReadString, 3);
    Function_Add("ini_read_real", F_IniReadReal, 3);
    Function_Add("ini_write_string", F_IniWriteString, 3);
    Function_Add("ini_write_real", F_IniWriteReal, 3);
    Function_Add("ini_key_exists", F_IniKeyExists, 2);
    Function_Add("ini_section_exists", F_IniSectionExists, 1);
    Function_Add("ini_key_delete", F_IniKeyDelete, 2);
    Function_Add("ini_section_delete", F_IniSectionDelete, 1);
    Function_Add("http_get", F_HttpGet, 1);
    Function_Add("http_get_file", F_HttpGetFile, 2);
    Function_Add("http_post_string", F_HttpPostString, 2);
    Function_Add("http_request", F_HttpRequest, 4);
    Function_Add("json_encode", F_JsonEncode, 1);
    Function_Add("json_decode", F_JsonDecode, 1);
    Function_Add("zip_unzip", F_ZipUnzip, 2);
    Function_Add("load_csv", F_LoadCsv, 1);
}
