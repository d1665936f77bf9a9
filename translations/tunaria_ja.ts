<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Alarms</name>
    <message>
        <source>%1 %2, %3</source>
        <translation>%2 %1、%3</translation>
    </message>
    <message>
        <source>%1 %2, %3s, %4</source>
        <translation>%2 %1、毎%3、%4</translation>
    </message>
    <message>
        <source>%1 %2, %3, %4</source>
        <translation>%2 %1、%3、%4</translation>
    </message>
    <message>
        <source>AM</source>
        <translation>午前</translation>
    </message>
    <message>
        <source>PM</source>
        <translation>午後</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>日曜日</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>月曜日</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>火曜日</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>水曜日</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>木曜日</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>金曜日</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>土曜日</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>毎日</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>毎週</translation>
    </message>
    <message>
        <source>Invalid Hour Value!</source>
        <translation>時の値が正しくありません。</translation>
    </message>
    <message>
        <source>Invalid Minute Value!</source>
        <translation>分の値が正しくありません。</translation>
    </message>
    <message>
        <source>Invalid File Name!</source>
        <translation>ファイル名が正しくありません。</translation>
    </message>
    <message>
        <source>Alarm already exists!</source>
        <translation>このアラームは既にあります。</translation>
    </message>
    <message>
        <source>There is room for 100 alarms. Delete an alarm before adding another.</source>
        <translation>アラームは 100 件までです。追加する前にアラームを削除してください。</translation>
    </message>
    <message>
        <source>Choose 1 to 1440 minutes.</source>
        <translation>1～1440 分を指定してください。</translation>
    </message>
    <message>
        <source>Choose a fade of 0 to 600 seconds.</source>
        <translation>フェードは 0～600 秒で指定してください。</translation>
    </message>
</context>
<context>
    <name>Codepages</name>
    <message>
        <source>Western (Windows-1252)</source>
        <translation>西ヨーロッパ言語 (Windows-1252)</translation>
    </message>
    <message>
        <source>Central European (Windows-1250)</source>
        <translation>中央ヨーロッパ言語 (Windows-1250)</translation>
    </message>
    <message>
        <source>Cyrillic (Windows-1251)</source>
        <translation>キリル言語 (Windows-1251)</translation>
    </message>
    <message>
        <source>Greek (Windows-1253)</source>
        <translation>ギリシャ語 (Windows-1253)</translation>
    </message>
    <message>
        <source>Turkish (Windows-1254)</source>
        <translation>トルコ語 (Windows-1254)</translation>
    </message>
    <message>
        <source>Hebrew (Windows-1255)</source>
        <translation>ヘブライ語 (Windows-1255)</translation>
    </message>
    <message>
        <source>Arabic (Windows-1256)</source>
        <translation>アラビア語 (Windows-1256)</translation>
    </message>
    <message>
        <source>Baltic (Windows-1257)</source>
        <translation>バルト言語 (Windows-1257)</translation>
    </message>
    <message>
        <source>Japanese (Shift_JIS)</source>
        <translation>日本語 (Shift_JIS)</translation>
    </message>
    <message>
        <source>Simplified Chinese (GBK)</source>
        <translation>簡体字中国語 (GBK)</translation>
    </message>
    <message>
        <source>Traditional Chinese (Big5)</source>
        <translation>繁体字中国語 (Big5)</translation>
    </message>
    <message>
        <source>Korean (EUC-KR)</source>
        <translation>韓国語 (EUC-KR)</translation>
    </message>
</context>
<context>
    <name>InfoPanel</name>
    <message>
        <source>No ID3 Tag Information</source>
        <translation>ID3 タグ情報なし</translation>
    </message>
    <message>
        <source>File Size: %1 bytes</source>
        <translation>ファイル サイズ: %1 バイト</translation>
    </message>
</context>
<context>
    <name>Playback</name>
    <message>
        <source>Stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Track Time: 0:00</source>
        <translation>曲の長さ: 0:00</translation>
    </message>
    <message>
        <source>Playlist Time: 00:00</source>
        <translation>リスト時間: 00:00</translation>
    </message>
    <message>
        <source>Playing... </source>
        <translation>再生中... </translation>
    </message>
    <message>
        <source>Paused... </source>
        <translation>一時停止中... </translation>
    </message>
    <message>
        <source>Playing...</source>
        <translation>再生中...</translation>
    </message>
    <message>
        <source>Paused...</source>
        <translation>一時停止中...</translation>
    </message>
    <message>
        <source>Finished playing.</source>
        <translation>再生が終了しました。</translation>
    </message>
    <message>
        <source>Finished Playing.</source>
        <translation>再生が終了しました。</translation>
    </message>
    <message>
        <source>%1 kBps</source>
        <translation>%1 kbps</translation>
    </message>
    <message>
        <source>Track Time: %1</source>
        <translation>曲の長さ: %1</translation>
    </message>
    <message>
        <source> Playlist Time: </source>
        <translation> リスト時間: </translation>
    </message>
    <message>
        <source>%1 (Track %2)</source>
        <translation>%1 (トラック %2)</translation>
    </message>
    <message>
        <source>File Size: 0 bytes</source>
        <translation>ファイル サイズ: 0 バイト</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>You cannot remove a file while it is playing!</source>
        <translation>再生中のファイルは削除できません。</translation>
    </message>
    <message>
        <source>Cannot open file </source>
        <translation>ファイルを開けません: </translation>
    </message>
    <message>
        <source> Total Time: </source>
        <translation> 合計時間: </translation>
    </message>
    <message>
        <source> Size: %1 bytes</source>
        <translation> サイズ: %1 バイト</translation>
    </message>
    <message>
        <source> Track Time: </source>
        <translation> 曲の長さ: </translation>
    </message>
    <message>
        <source> Playlist Total: 00:00</source>
        <translation> リスト合計: 00:00</translation>
    </message>
    <message>
        <source>Save Changes?</source>
        <translation>変更を保存しますか?</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>変更を保存しますか?</translation>
    </message>
    <message>
        <source>   Song Name</source>
        <translation>   曲名</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>アーティスト</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>アルバム</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>ビットレート</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>ジャンル</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>コメント</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Size (MB)</source>
        <translation>サイズ (MB)</translation>
    </message>
    <message>
        <source>Current Playlist - </source>
        <translation>現在のプレイリスト - </translation>
    </message>
    <message>
        <source>Current Playlist - Untitled</source>
        <translation>現在のプレイリスト - 無題</translation>
    </message>
    <message>
        <source>Cannot create file </source>
        <translation>ファイルを作成できません: </translation>
    </message>
    <message>
        <source>Cannot write file </source>
        <translation>ファイルに書き込めません: </translation>
    </message>
</context>
<context>
    <name>Rename</name>
    <message>
        <source>Please type the new name of the file.</source>
        <translation>新しいファイル名を入力してください。</translation>
    </message>
    <message>
        <source>A file name cannot contain &quot;/&quot;: a file is renamed within its folder.</source>
        <translation>ファイル名に「/」は使えません。ファイルは同じフォルダー内で名前が変わります。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file name.</source>
        <translation>「%1」はファイル名ではありません。</translation>
    </message>
</context>
<context>
    <name>Session</name>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u</source>
        <translation>WinPlay3 プレイリスト (*.m3u)|*.m3u</translation>
    </message>
    <message>
        <source>M3U8 Playlist Files (*.m3u8)|*.m3u8</source>
        <translation>M3U8 プレイリスト (*.m3u8)|*.m3u8</translation>
    </message>
    <message>
        <source>WinPlay3 Playlist Files (*.m3u)|*.m3u;*.m3u8</source>
        <translation>WinPlay3 プレイリスト (*.m3u)|*.m3u;*.m3u8</translation>
    </message>
    <message>
        <source>museArc Playlist (*.pls)|*.pls</source>
        <translation>museArc プレイリスト (*.pls)|*.pls</translation>
    </message>
    <message>
        <source>HTML File (*.html)|*.html</source>
        <translation>HTML ファイル (*.html)|*.html</translation>
    </message>
    <message>
        <source>Load a Playlist</source>
        <translation>プレイリストを読み込む</translation>
    </message>
    <message>
        <source>Import a museArc Playlist...</source>
        <translation>museArc プレイリストをインポート...</translation>
    </message>
    <message>
        <source>Save a playlist</source>
        <translation>プレイリストを保存</translation>
    </message>
    <message>
        <source>Export to museArc Playlist...</source>
        <translation>museArc プレイリストにエクスポート...</translation>
    </message>
    <message>
        <source>Export to HTML...</source>
        <translation>HTML にエクスポート...</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>ファイル %1 を開けません</translation>
    </message>
    <message>
        <source>Are you SURE you want to delete %1?</source>
        <translation>%1 を本当に削除しますか?</translation>
    </message>
    <message>
        <source>Delete File...</source>
        <translation>ファイルの削除...</translation>
    </message>
    <message>
        <source>Tunaria cannot open %1: it is no MP3 file, M3U or PLS playlist, or folder.</source>
        <translation>Tunaria は %1 を開けません。MP3 ファイル、M3U/PLS プレイリスト、フォルダーのいずれでもありません。</translation>
    </message>
    <message>
        <source>No duplicate rows</source>
        <translation>重複した行はありません</translation>
    </message>
    <message>
        <source>%n duplicate row removed</source>
        <translation>重複した行を %n 行削除しました</translation>
    </message>
    <message>
        <source>%n duplicate rows removed</source>
        <translation>重複した行を %n 行削除しました</translation>
    </message>
    <message>
        <source>No missing files</source>
        <translation>見つからないファイルはありません</translation>
    </message>
    <message>
        <source>%n row of a missing file removed</source>
        <translation>見つからないファイルの行を %n 行削除しました</translation>
    </message>
    <message>
        <source>%n rows of missing files removed</source>
        <translation>見つからないファイルの行を %n 行削除しました</translation>
    </message>
    <message>
        <source>Sleep in %1 min</source>
        <translation>スリープまで %1 分</translation>
    </message>
    <message>
        <source>Sleep: fading out</source>
        <translation>スリープ: フェードアウト中</translation>
    </message>
</context>
<context>
    <name>TAbout</name>
    <message>
        <source>About Tunaria</source>
        <translation>Tunaria について</translation>
    </message>
    <message>
        <source>Version 0.91 Beta</source>
        <translation>バージョン 0.91 ベータ</translation>
    </message>
    <message>
        <source>Compiled May 6th, 1997</source>
        <translation>1997 年 5 月 6 日ビルド</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>メール:</translation>
    </message>
    <message>
        <source> WWW:</source>
        <translation> Web:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TAlarms</name>
    <message>
        <source>Open a File...</source>
        <translation>ファイルを開く...</translation>
    </message>
    <message>
        <source>Playlist Files (*.m3u)|*.m3u|MP3 Files (*.mp3)|*.mp3</source>
        <translation>プレイリスト (*.m3u)|*.m3u|MP3 ファイル (*.mp3)|*.mp3</translation>
    </message>
    <message>
        <source>Alarm Setup</source>
        <translation>アラームの設定</translation>
    </message>
    <message>
        <source>Alarm Information:</source>
        <translation>アラーム情報:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>時刻:</translation>
    </message>
    <message>
        <source>Day:</source>
        <translation>曜日:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>頻度:</translation>
    </message>
    <message>
        <source>File to Play:</source>
        <translation>再生するファイル:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Alarms</source>
        <translation>アラーム</translation>
    </message>
</context>
<context>
    <name>TConsole</name>
    <message>
        <source>Tunaria Console</source>
        <translation>Tunaria コンソール</translation>
    </message>
    <message>
        <source>Play the track</source>
        <translation>曲を再生</translation>
    </message>
    <message>
        <source>Pause the current track</source>
        <translation>現在の曲を一時停止</translation>
    </message>
    <message>
        <source>Stop the current track</source>
        <translation>現在の曲を停止</translation>
    </message>
    <message>
        <source>Go back one track</source>
        <translation>前の曲へ</translation>
    </message>
    <message>
        <source>Skip ahead one track</source>
        <translation>次の曲へ</translation>
    </message>
    <message>
        <source>Open the Main Window</source>
        <translation>メイン ウィンドウを開く</translation>
    </message>
    <message>
        <source>Playlist Time:  00:00</source>
        <translation>リスト時間:  00:00</translation>
    </message>
    <message>
        <source>Track Time:  0:00</source>
        <translation>曲の長さ:  0:00</translation>
    </message>
    <message>
        <source>Track</source>
        <translation>トラック</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
</context>
<context>
    <name>TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>検索:</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>前を検索 (Shift+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>次を検索 (F3)</translation>
    </message>
    <message>
        <source>Close (Esc)</source>
        <translation>閉じる (Esc)</translation>
    </message>
    <message>
        <source>No matches</source>
        <translation>一致なし</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
<context>
    <name>TLibraryFolders</name>
    <message>
        <source>Library Folders</source>
        <translation>ライブラリのフォルダー</translation>
    </message>
    <message>
        <source>The library holds every MP3 file of these folders:</source>
        <translation>ライブラリには次のフォルダーのすべての MP3 ファイルが入ります:</translation>
    </message>
    <message>
        <source>Add...</source>
        <translation>追加...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Watch the folders for changes</source>
        <translation>フォルダーの変更を監視する</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Add a Folder to the Library</source>
        <translation>ライブラリにフォルダーを追加</translation>
    </message>
    <message>
        <source>A folder whose name holds a line end cannot be kept in the library.</source>
        <translation>名前に改行を含むフォルダーはライブラリに入れられません。</translation>
    </message>
</context>
<context>
    <name>TLibraryItemModel</name>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>アーティスト</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>アルバム</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>年</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
</context>
<context>
    <name>TLibraryTab</name>
    <message>
        <source>Search the library</source>
        <translation>ライブラリを検索</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>スキャン</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>プレイリストに追加</translation>
    </message>
    <message>
        <source>The library is not open yet.</source>
        <translation>ライブラリはまだ開かれていません。</translation>
    </message>
    <message>
        <source>1 track in the library</source>
        <translation>ライブラリに 1 曲</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks in the library</source>
        <translation>
            <numerusform>ライブラリに %Ln 曲</numerusform>
        </translation>
    </message>
    <message>
        <source>No track matches</source>
        <translation>一致する曲はありません</translation>
    </message>
    <message>
        <source>1 track matches</source>
        <translation>1 曲が一致</translation>
    </message>
    <message numerus="yes">
        <source>%Ln tracks match</source>
        <translation>
            <numerusform>%Ln 曲が一致</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Looking for files: %1 found</source>
        <translation>ファイルを検索中: %1 件見つかりました</translation>
    </message>
    <message>
        <source>Reading %1 of %2 new or changed files</source>
        <translation>新規または変更された %2 ファイルのうち %1 を読み込み中</translation>
    </message>
    <message>
        <source>%1 added, %2 changed, %3 removed, %4 skipped</source>
        <translation>追加 %1、変更 %2、削除 %3、スキップ %4</translation>
    </message>
    <message>
        <source>Scan cancelled: %1</source>
        <translation>スキャンを中止しました: %1</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>ライブラリ</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Unable to open MP3 file for read!</source>
        <translation>MP3 ファイルを読み取り用に開けません。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Tunaria v0.91 Beta</source>
        <translation>Tunaria v0.91 ベータ</translation>
    </message>
    <message>
        <source> File Size: 0 bytes</source>
        <translation> ファイル サイズ: 0 バイト</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新規(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save Playlist</source>
        <translation>プレイリストを保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save Playlist As...</source>
        <translation>名前を付けてプレイリストを保存...</translation>
    </message>
    <message>
        <source>&amp;Import museArc Playlist...</source>
        <translation>museArc プレイリストをインポート(&amp;I)...</translation>
    </message>
    <message>
        <source>Export to &amp;museArc Playlist...</source>
        <translation>museArc プレイリストにエクスポート(&amp;M)...</translation>
    </message>
    <message>
        <source>Export to &amp;HTML Table...</source>
        <translation>HTML 表にエクスポート(&amp;H)...</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Remove Duplicates</source>
        <translation>重複を削除</translation>
    </message>
    <message>
        <source>Remove Missing Files</source>
        <translation>見つからないファイルを削除</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>検索...</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>次を検索</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>前を検索</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>プロパティ...</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>オプション(&amp;O)</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>設定...</translation>
    </message>
    <message>
        <source>Edit Alarms...</source>
        <translation>アラームの編集...</translation>
    </message>
    <message>
        <source>&amp;WinPlay3</source>
        <translation>&amp;WinPlay3</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Previous Track</source>
        <translation>前の曲</translation>
    </message>
    <message>
        <source>Next Track</source>
        <translation>次の曲</translation>
    </message>
    <message>
        <source>Sleep Timer...</source>
        <translation>スリープ タイマー...</translation>
    </message>
    <message>
        <source>Show WinPlay3</source>
        <translation>WinPlay3 を表示</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>Readme.txt</source>
        <translation>Readme.txt</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>バージョン情報...</translation>
    </message>
    <message>
        <source>Add to Playlist</source>
        <translation>プレイリストに追加</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>ファイルを削除</translation>
    </message>
    <message>
        <source>Rename File</source>
        <translation>ファイル名の変更</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>最新の情報に更新</translation>
    </message>
    <message>
        <source>Play Current Playlist</source>
        <translation>現在のプレイリストを再生</translation>
    </message>
    <message>
        <source>Remove From Playlist</source>
        <translation>プレイリストから削除</translation>
    </message>
    <message>
        <source>Shuffle Playlist</source>
        <translation>プレイリストをシャッフル</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上へ移動</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下へ移動</translation>
    </message>
    <message>
        <source>Show Tunaria</source>
        <translation>Tunaria を表示</translation>
    </message>
    <message>
        <source>Show Console</source>
        <translation>コンソールを表示</translation>
    </message>
    <message>
        <source>Exit Tunaria</source>
        <translation>Tunaria を終了</translation>
    </message>
    <message>
        <source>Create a new Playlist</source>
        <translation>新しいプレイリストを作成</translation>
    </message>
    <message>
        <source>Open an existing Playlist</source>
        <translation>既存のプレイリストを開く</translation>
    </message>
    <message>
        <source>Save this Playlist</source>
        <translation>このプレイリストを保存</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Open Alarms</source>
        <translation>アラームを開く</translation>
    </message>
    <message>
        <source>Refresh Playlist</source>
        <translation>プレイリストを更新</translation>
    </message>
    <message>
        <source>Move Track Up</source>
        <translation>曲を上へ移動</translation>
    </message>
    <message>
        <source>Move Track Down</source>
        <translation>曲を下へ移動</translation>
    </message>
    <message>
        <source>Remove From List</source>
        <translation>リストから削除</translation>
    </message>
    <message>
        <source>Repeat Play</source>
        <translation>リピート再生</translation>
    </message>
    <message>
        <source>About Tunaria...</source>
        <translation>Tunaria について...</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>音量:</translation>
    </message>
    <message>
        <source>Adjust Volume</source>
        <translation>音量を調整</translation>
    </message>
    <message>
        <source>MP3 File Section:</source>
        <translation>MP3 ファイル:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>選択したファイルを再生</translation>
    </message>
    <message>
        <source>Add File(s) to Playlist</source>
        <translation>ファイルをプレイリストに追加</translation>
    </message>
    <message>
        <source>Edit ID3 Tag Information</source>
        <translation>ID3 タグ情報を編集</translation>
    </message>
    <message>
        <source>MP3 Information:</source>
        <translation>MP3 情報:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>曲名:</translation>
    </message>
    <message>
        <source>Artist Name:</source>
        <translation>アーティスト:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>アルバム:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>ジャンル:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>年:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>コメント:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>ビットレート:</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>ライブラリ</translation>
    </message>
    <message>
        <source>Library Folders...</source>
        <translation>ライブラリのフォルダー...</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>プレイリスト</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
</context>
<context>
    <name>TPreferences</name>
    <message>
        <source>Tunaria Options/Setup</source>
        <translation>Tunaria のオプション/設定</translation>
    </message>
    <message>
        <source>* Location of WinPlay3:</source>
        <translation>* WinPlay3 の場所:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>参照...</translation>
    </message>
    <message>
        <source>General Tunaria Options:</source>
        <translation>一般オプション:</translation>
    </message>
    <message>
        <source>Remember last Playlist</source>
        <translation>前回のプレイリストを記憶</translation>
    </message>
    <message>
        <source>Show console during playback</source>
        <translation>再生中にコンソールを表示</translation>
    </message>
    <message>
        <source>Shut down WinPlay3 on exit</source>
        <translation>終了時に WinPlay3 を閉じる</translation>
    </message>
    <message>
        <source>Enable Alarms</source>
        <translation>アラームを有効にする</translation>
    </message>
    <message>
        <source>Confirm file delete</source>
        <translation>削除時に確認</translation>
    </message>
    <message>
        <source>On Double Click in the File Box:</source>
        <translation>ファイル一覧のダブルクリック:</translation>
    </message>
    <message>
        <source>Add File to Playlist</source>
        <translation>プレイリストに追加</translation>
    </message>
    <message>
        <source>Play File</source>
        <translation>ファイルを再生</translation>
    </message>
    <message>
        <source>On Double Click in the List Box:</source>
        <translation>リストのダブルクリック:</translation>
    </message>
    <message>
        <source>Play Selected File</source>
        <translation>選択ファイルを再生</translation>
    </message>
    <message>
        <source>Play Playlist</source>
        <translation>プレイリストを再生</translation>
    </message>
    <message>
        <source>Save playlists with paths relative to the playlist</source>
        <translation>プレイリストからの相対パスで保存</translation>
    </message>
    <message>
        <source>Write new tags as ID3v2.3</source>
        <translation>新しいタグを ID3v2.3 で書き込む</translation>
    </message>
    <message>
        <source>Also write ID3v1 tags</source>
        <translation>ID3v1 タグも書き込む</translation>
    </message>
    <message>
        <source>Tag text that is not UTF-8 is</source>
        <translation>UTF-8 以外のタグの文字コード</translation>
    </message>
    <message>
        <source>Fade in alarms over</source>
        <translation>アラームのフェードイン時間</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>言語:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>A new language applies when Tunaria next starts.</source>
        <translation>新しい言語は次回 Tunaria を起動したときに適用されます。</translation>
    </message>
    <message>
        <source>* This program requires WinPlay3 v2.0</source>
        <translation>* このプログラムには WinPlay3 v2.0 が必要です</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Find WinPlay3</source>
        <translation>WinPlay3 を探す</translation>
    </message>
    <message>
        <source>WinPlay3 Executable|winplay3</source>
        <translation>WinPlay3 実行ファイル|winplay3</translation>
    </message>
    <message>
        <source>Show a notification when a track starts</source>
        <translation>曲の再生開始時に通知を表示する</translation>
    </message>
</context>
<context>
    <name>TProperties</name>
    <message>
        <source>MP3 Properties...</source>
        <translation>MP3 のプロパティ...</translation>
    </message>
    <message>
        <source>General</source>
        <translation>全般</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>種類:</translation>
    </message>
    <message>
        <source>MP3 File</source>
        <translation>MP3 ファイル</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>場所:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>サイズ:</translation>
    </message>
    <message>
        <source>Bitrate:</source>
        <translation>ビットレート:</translation>
    </message>
    <message>
        <source>Song Name:</source>
        <translation>曲名:</translation>
    </message>
    <message>
        <source>Artist:</source>
        <translation>アーティスト:</translation>
    </message>
    <message>
        <source>Album:</source>
        <translation>アルバム:</translation>
    </message>
    <message>
        <source>Album Artist:</source>
        <translation>アルバム アーティスト:</translation>
    </message>
    <message>
        <source>Year:</source>
        <translation>年:</translation>
    </message>
    <message>
        <source>Track:</source>
        <translation>トラック:</translation>
    </message>
    <message>
        <source>Disc:</source>
        <translation>ディスク:</translation>
    </message>
    <message>
        <source>Genre:</source>
        <translation>ジャンル:</translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation>コメント:</translation>
    </message>
    <message>
        <source>Picture:</source>
        <translation>画像:</translation>
    </message>
    <message>
        <source>Set Picture...</source>
        <translation>画像を設定...</translation>
    </message>
    <message>
        <source>Remove Picture</source>
        <translation>画像を削除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>%1, %2 bytes</source>
        <translation>%1、%2 バイト</translation>
    </message>
    <message>
        <source>No picture</source>
        <translation>画像なし</translation>
    </message>
    <message>
        <source>Set Picture</source>
        <translation>画像を設定</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;All files (*)</source>
        <translation>画像 (*.jpg *.jpeg *.png *.gif *.webp *.bmp);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Unable to read the picture %1: %2.</source>
        <translation>画像 %1 を読み取れません: %2。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>The picture %1 is no JPEG, PNG, GIF, WebP or BMP image.</source>
        <translation>画像 %1 は JPEG、PNG、GIF、WebP、BMP のいずれでもありません。</translation>
    </message>
    <message>
        <source>Unable to open MP3 file for write!
</source>
        <translation>MP3 ファイルを書き込み用に開けません。
</translation>
    </message>
</context>
<context>
    <name>TRename</name>
    <message>
        <source>Rename File...</source>
        <translation>ファイル名の変更...</translation>
    </message>
    <message>
        <source>File Name:</source>
        <translation>ファイル名:</translation>
    </message>
    <message>
        <source>Rename To:</source>
        <translation>新しい名前:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
</context>
<context>
    <name>TSleepDialog</name>
    <message>
        <source>The music stops in 1 minute.</source>
        <translation>1 分後に音楽が止まります。</translation>
    </message>
    <message numerus="yes">
        <source>The music stops in %n minutes.</source>
        <translation>
            <numerusform>%n 分後に音楽が止まります。</numerusform>
        </translation>
    </message>
    <message>
        <source>The music is fading out.</source>
        <translation>音楽をフェードアウトしています。</translation>
    </message>
    <message>
        <source>No sleep timer is set.</source>
        <translation>スリープ タイマーは設定されていません。</translation>
    </message>
    <message>
        <source>Sleep Timer</source>
        <translation>スリープ タイマー</translation>
    </message>
    <message>
        <source>Stop playing after</source>
        <translation>再生を停止するまで</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>分</translation>
    </message>
    <message>
        <source>Fade out over</source>
        <translation>フェードアウト時間</translation>
    </message>
    <message>
        <source>seconds</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Turn Off Timer</source>
        <translation>タイマーを解除</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>TSplash</name>
    <message>
        <source>Compiled May 6, 1997</source>
        <translation>1997 年 5 月 6 日ビルド</translation>
    </message>
</context>
<context>
    <name>TStatusBar</name>
    <message>
        <source>%v of %m</source>
        <translation>%v / %m</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Stop loading (Esc)</source>
        <translation>読み込みを中止 (Esc)</translation>
    </message>
</context>
<context>
    <name>TagEditor</name>
    <message>
        <source>%1MB (%2 bytes)</source>
        <translation>%1 MB (%2 バイト)</translation>
    </message>
    <message>
        <source>%1 kBit</source>
        <translation>%1 kbit</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>(several values)</source>
        <translation>(複数の値)</translation>
    </message>
</context>
<context>
    <name>TagWriter</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
</context>
</TS>
