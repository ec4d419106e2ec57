/*
 * Text and caption of the message box that app_open_host_window shows when the host window cannot
 * be made.
 */
#include "launcher/app.h"

const char app_start_failed_text[] = "アプリケーションの起動に失敗しました。";
const char app_start_failed_caption[] = "Error";
