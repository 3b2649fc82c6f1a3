#pragma once
// The document lists' part in sending by mail: メール送信 in each list's context menu (the selected
// rows: one to the send dialog, several to the batch window), and, where mail is set up, the 送信
// column with each document's send status and a selection of several rows. Where mail is not set
// up the lists stay as they are and メール送信 says how to set it up.
class TFmain;

void connectMailCommands(TFmain &main);
