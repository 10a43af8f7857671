<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>この説明を表示します。</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 独自のオプションも含めて説明を表示します。</translation>
    </message>
    <message>
        <source>Displays version information.</source>
        <translation>バージョンを表示します。</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>使い方: %1</translation>
    </message>
    <message>
        <source>[options]</source>
        <translation>[オプション]</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>引数:</translation>
    </message>
</context>
<context>
    <name>lotwright</name>
    <message>
        <source>Usage: lotwright [LISTING]
       lotwright --help | --version

Opens the Lotwright window, an editor of auction listings, with the listing file
LISTING (.qlx). Every word after the program name, joined by single blanks, is
the path: `lotwright my camera.qlx` opens &quot;my camera.qlx&quot;.

  --help     print this text and exit (only as the whole command line)
  --version  print the version and exit (only as the whole command line)

The window runs on X11 (XWayland on a Wayland session) unless QT_QPA_PLATFORM
names another platform. See lotwright(1) for the files it keeps.
</source>
        <translation>使い方: lotwright [LISTING]
        lotwright --help | --version

Lotwright のウィンドウ（オークションの出品データの編集）を開きます。
出品ファイル LISTING（.qlx）を指定すると、それを読み込んで開きます。
プログラム名のあとの語は、すべて半角スペース 1 つでつないで 1 つの
パスとして扱います: `lotwright my camera.qlx` は「my camera.qlx」を
開きます。

  --help     この説明を表示して終了します（これだけを指定したとき）
  --version  バージョンを表示して終了します（これだけを指定したとき）

ウィンドウは X11 で動きます（Wayland のセッションでは XWayland）。
QT_QPA_PLATFORM でほかのプラットフォームを指定することもできます。
Lotwright が保存するファイルについては lotwright(1) を見てください。
</translation>
    </message>
</context>
<context>
    <name>lotwright-html</name>
    <message>
        <source>Writes the HTML description of a listing file (.qlx) in code page 932 with CR LF line ends, exactly as the window&apos;s Preview writes it.</source>
        <translation>出品ファイル（.qlx）の HTML の説明文を、ウィンドウのプレビューが書くのと
同じバイトで書き出します（コードページ 932、改行は CR LF）。</translation>
    </message>
    <message>
        <source>Settings file with the table dimensions, site hosts and seller ID (default: the one the lotwright window beside this program uses).</source>
        <translation>表の幅・項目幅・セル余白、サイトのホスト、出品者 ID を読む
設定ファイル（省略すると、このプログラムと同じ
フォルダーの lotwright ウィンドウが使う設定ファイル）。</translation>
    </message>
    <message>
        <source>Seller ID for the booth banner, instead of the settings file&apos;s.</source>
        <translation>マイ・オークションバナーの出品者 ID（設定ファイルの ID
より優先します）。</translation>
    </message>
    <message>
        <source>The listing file to read; &quot;-&quot; reads it from standard input (a pipe or FIFO works as a file name too).</source>
        <translation>読み込む出品ファイル。「-」は標準入力から読みます
（パイプや FIFO もファイル名として使えます）。</translation>
    </message>
    <message>
        <source>The file to write (replaced atomically); standard output when left out.</source>
        <translation>書き出すファイル（まるごと置き換えます）。省略すると
標準出力に書き出します。</translation>
    </message>
</context>
</TS>
