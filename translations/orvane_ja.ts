<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>CheckCommand</name>
    <message>
        <source>unknown format %1 (use text, json or gcc)</source>
        <translation>形式 %1 はありません（text、json、gcc のどれか）</translation>
    </message>
    <message>
        <source>--json and --format %1 ask for two formats</source>
        <translation>--json と --format %1 で二つの形式が指定されています</translation>
    </message>
    <message>
        <source>unknown model %1 (use D, P or N)</source>
        <translation>機種 %1 はありません（D、P、N のどれか）</translation>
    </message>
    <message>
        <source>--max-warnings takes a number of warnings, not &quot;%1&quot;</source>
        <translation>--max-warnings には警告の数を指定します（「%1」ではなく）</translation>
    </message>
    <message>
        <source>--errors-only leaves no warnings for --max-warnings to count</source>
        <translation>--errors-only では警告が残らないため、--max-warnings で数えられません</translation>
    </message>
    <message>
        <source>--max-pages takes a number of pages, not &quot;%1&quot;</source>
        <translation>--max-pages にはページ数を指定します（「%1」ではなく）</translation>
    </message>
    <message>
        <source>--max-pages goes with --crawl</source>
        <translation>--max-pages は --crawl と一緒に使います</translation>
    </message>
    <message>
        <source>--ignore needs a rule&apos;s name</source>
        <translation>--ignore にはルール名が必要です</translation>
    </message>
    <message>
        <source>--rules takes no SOURCE</source>
        <translation>--rules には SOURCE を指定しません</translation>
    </message>
    <message>
        <source>no SOURCE given</source>
        <translation>SOURCE が指定されていません</translation>
    </message>
    <message>
        <source>standard input (-) given more than once</source>
        <translation>標準入力（-）が二回以上指定されています</translation>
    </message>
    <message>
        <source>--ignore %1 names no rule (see --rules)</source>
        <translation>--ignore %1 に当たるルールはありません（--rules を参照）</translation>
    </message>
    <message>
        <source>The site as a whole:</source>
        <translation>サイト全体:</translation>
    </message>
    <message>
        <source>no pages</source>
        <translation>ページがありません</translation>
    </message>
    <message>
        <source>%1, more than the %2 allowed</source>
        <translation>%1（許容の %2 件を超えています）</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>警告 1 件</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>警告 %1 件</translation>
    </message>
    <message>
        <source>; %1 left out</source>
        <translation>; %1 を省略</translation>
    </message>
    <message>
        <source>1 finding</source>
        <translation>指摘 1 件</translation>
    </message>
    <message>
        <source>%1 findings</source>
        <translation>指摘 %1 件</translation>
    </message>
    <message>
        <source>usage: orvane check [--model D|P|N] [--format text|json|gcc] [--errors-only]
                    [--ignore RULE]... [--max-warnings N]
                    [--archive DATE [--archive-server URL] | --warc FILE]
                    [--crawl ADDRESS [--max-pages N]]... SOURCE...
       orvane check --rules [--format json]
  SOURCE     a page file, - for standard input, an http://, https:// or file://
             address, or a folder (every .htm, .html and .chtml file below it,
             checked as a site)
  --crawl ADDRESS  the site from ADDRESS, its pages found by following
             its links on the same host (from the live web, --archive or
             --warc); give it again for more sites
  --max-pages N  fetches a crawl makes at most, of pages and their pictures
             alike (default 500)
  --model    the handset to check for: D (D501i/F501i), P (P501i, the
             default) or N (N501i); addresses are fetched with its identity
  --format   text (the default): each page with its findings, each with its
             rule, in lines of 80 columns; the later findings of a rule on a
             page are one line of their line numbers; then a table of the
             pages and a summary line.
             json: one JSON object per page, one a line; every finding with
             its rule, line and column (0: not known).
             gcc: FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE], a line per
             finding, as editors and CI annotations read them; LINE is 1 for
             a finding on the whole page, COLUMN 1 where it is not known
  --json     the same as --format=json
  --errors-only  only errors: warnings and notes are neither shown nor counted
  --ignore RULE  the findings of RULE are neither shown nor counted; RULE is a
             rule&apos;s name (html.font) or a family (html. or html: every rule
             named html.something); give it again for more
  --max-warnings N  fail when more than N warnings remain
  --rules    print every rule: its name, severity and the handset&apos;s behaviour
             behind it
  --archive DATE  pages and pictures from the web archive at DATE (YYYY,
             YYYYMM or YYYYMMDD), the nearest capture taken
  --archive-server URL  the archive&apos;s address (default https://web.archive.org)
  --warc FILE  pages and pictures from WARC files (.warc, .warc.gz, or a
             folder of them; give it again for more)
  -h, --help print this help
Files below the current directory are named from it.
Exit status: 0 when no page has an error; 1 when one has, when more than N
warnings remain or when the sources hold no page; 2 for a bad command line.
</source>
        <translation>usage: orvane check [--model D|P|N] [--format text|json|gcc] [--errors-only]
                    [--ignore RULE]... [--max-warnings N]
                    [--archive DATE [--archive-server URL] | --warc FILE]
                    [--crawl ADDRESS [--max-pages N]]... SOURCE...
       orvane check --rules [--format json]
  SOURCE     ページのファイル、標準入力なら -、http://・https://・file:// の
             アドレス、またはフォルダ（その下の .htm・.html・.chtml ファイル
             すべてを一つのサイトとしてチェック）
  --crawl ADDRESS  ADDRESS から同じホストのリンクをたどって見つけたページを
             チェック（ライブのウェブ、--archive、--warc から）。繰り返し
             指定するとサイトを増やせる
  --max-pages N  クロールが取得する回数の上限。ページもその画像も数える
             （既定は 500）
  --model    チェックする機種: D（D501i/F501i）、P（P501i、既定）、N（N501i）。
             アドレスはその機種の名乗りで取得する
  --format   text（既定）: ページごとにその指摘をルール名つきで 80 桁の行に。
             同じページの同じルールの二つ目からは行番号の一行にまとめる。
             最後にページの表と集計の行。
             json: 1 ページ 1 行の JSON オブジェクト。指摘ごとにルール、行、
             桁（0 は不明）。
             gcc: FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE] の形で指摘ごとに
             一行（エディタや CI の注釈向け）。ページ全体への指摘は LINE が
             1、桁が分からないときは COLUMN が 1
  --json     --format=json と同じ
  --errors-only  エラーだけ: 警告と情報は表示も集計もしない
  --ignore RULE  RULE の指摘は表示も集計もしない。RULE はルール名（html.font）
             か系統（html. または html: html. で始まるルールすべて）。
             繰り返し指定できる
  --max-warnings N  残った警告が N 件を超えたら失敗にする
  --rules    ルールをすべて表示: 名前、重大度、その元になった実機の振る舞い
  --archive DATE  ページと画像を DATE（YYYY、YYYYMM、YYYYMMDD）のウェブ
             アーカイブから取得（いちばん近い保存時点のもの）
  --archive-server URL  アーカイブのアドレス（既定は https://web.archive.org）
  --warc FILE  ページと画像を WARC ファイル（.warc、.warc.gz、またはそれを
             入れたフォルダ。繰り返し指定できる）から取得
  -h, --help このヘルプを表示
カレントディレクトリの下のファイルは、そこからのパスで示す。
終了ステータス: どのページにもエラーがなければ 0。エラーのあるページがある、
警告が N 件を超えた、またはページが一つもないときは 1。コマンドラインの誤りは
2。
</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>unknown option %1</source>
        <translation>不明なオプション %1</translation>
    </message>
    <message>
        <source>option %1 takes no value</source>
        <translation>オプション %1 は値をとりません</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>オプション %1 には値が必要です</translation>
    </message>
</context>
<context>
    <name>ConvertCommand</name>
    <message>
        <source>usage: orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N]
                     [--archive DATE [--archive-server URL]] SOURCE
  SOURCE     a page file, - for standard input, or an http://, https:// or file:// address
  --url      the page&apos;s address, for making its links absolute
             (default: SOURCE when it is an address, else the file&apos;s file:// URL)
  --last-link  the last link of an earlier page (default: none)
  --json     print the access keys and link mode as one JSON object
  -o OUT     where to write the converted page (default: work.htm)
  --model    the handset whose identity an address is fetched with:
             D (D501i/F501i), P (P501i, the default) or N (N501i)
  --archive DATE  pages and pictures from the web archive at DATE (YYYY, YYYYMM or
             YYYYMMDD), the nearest capture taken
  --archive-server URL  the archive&apos;s address (default https://web.archive.org)
  -h, --help print this help
</source>
        <translation>usage: orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N]
                     [--archive DATE [--archive-server URL]] SOURCE
  SOURCE     ページのファイル、標準入力なら -、または http://・https://・
             file:// のアドレス
  --url      ページのアドレス。リンクを絶対アドレスにするのに使う
             （既定: SOURCE がアドレスならそれ、ファイルならその file:// URL）
  --last-link  前のページの最後のリンク（既定: なし）
  --json     アクセスキーとリンクモードを一つの JSON オブジェクトで表示
  -o OUT     変換したページの書き込み先（既定: work.htm）
  --model    アドレスを取得するときに名乗る機種:
             D（D501i/F501i）、P（P501i、既定）、N（N501i）
  --archive DATE  ページと画像を DATE（YYYY、YYYYMM、YYYYMMDD）のウェブ
             アーカイブから取得（いちばん近い保存時点のもの）
  --archive-server URL  アーカイブのアドレス（既定は https://web.archive.org）
  -h, --help このヘルプを表示
</translation>
    </message>
    <message>
        <source>access keys:</source>
        <translation>アクセスキー:</translation>
    </message>
    <message>
        <source>link mode: %1</source>
        <translation>リンクモード: %1</translation>
    </message>
    <message>
        <source>link</source>
        <translation>リンク</translation>
    </message>
    <message>
        <source>scroll</source>
        <translation>スクロール</translation>
    </message>
    <message>
        <source>last link: %1</source>
        <translation>最後のリンク: %1</translation>
    </message>
    <message>
        <source>unknown model %1 (use D, P or N)</source>
        <translation>機種 %1 はありません（D、P、N のどれか）</translation>
    </message>
    <message>
        <source>no SOURCE given</source>
        <translation>SOURCE が指定されていません</translation>
    </message>
    <message>
        <source>more than one SOURCE given</source>
        <translation>SOURCE が二つ以上指定されています</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>%1 を読めません: %2</translation>
    </message>
    <message>
        <source>cannot fetch %1: %2</source>
        <translation>%1 を取得できません: %2</translation>
    </message>
    <message>
        <source>cannot fetch %1: the archive answered HTTP %2</source>
        <translation>%1 を取得できません: アーカイブの応答は HTTP %2 でした</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>Finding</name>
    <message>
        <source>The page cannot be read (%1: %2).</source>
        <translation>ページを読めません（%1: %2）。</translation>
    </message>
    <message>
        <source>The page cannot be fetched (%1).</source>
        <translation>ページを取得できません（%1）。</translation>
    </message>
    <message>
        <source>not fetched</source>
        <translation>取得していません</translation>
    </message>
    <message>
        <source>not a local file</source>
        <translation>ローカルのファイルではありません</translation>
    </message>
    <message>
        <source>a folder holds no page of its own</source>
        <translation>フォルダそのものはページではありません</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>標準入力</translation>
    </message>
    <message>
        <source>The link leads to %1, which cannot be had (%2).</source>
        <translation>リンク先 %1 を取得できません（%2）。</translation>
    </message>
    <message>
        <source>The picture %1 is not in the site.</source>
        <translation>画像 %1 がサイトにありません。</translation>
    </message>
    <message>
        <source>The link leads to %1, which is not in the site.</source>
        <translation>リンク先 %1 がサイトにありません。</translation>
    </message>
    <message>
        <source>No page of the site links to this page.</source>
        <translation>サイトのどのページからもこのページへのリンクがありません。</translation>
    </message>
    <message>
        <source>%1 more findings of %2 from here on are left out.</source>
        <translation>ここから先の %2 の指摘 %1 件は省略しました。</translation>
    </message>
    <message>
        <source>Emoji %1 is outside the 501i&apos;s basic set (%2): a 501i shows no picture for it.</source>
        <translation>絵文字 %1 は501iの基本絵文字（%2）にありません。501iでは表示されません。</translation>
    </message>
    <message>
        <source>Code %1 is no emoji of the 501i&apos;s basic set (%2, which has gaps): a 501i shows no picture for it.</source>
        <translation>コード %1 は501iの基本絵文字（%2、欠番あり）のどれでもありません。501iでは絵文字として表示されません。</translation>
    </message>
    <message>
        <source>The page&apos;s text is in %1: a 501i reads every page as Shift-JIS and shows wrong characters.</source>
        <translation>ページの文字コードが %1 です。501iはどのページもShift-JISとして読むため、文字化けします。</translation>
    </message>
    <message>
        <source>Byte 0x%1 at column %2 begins a character with no valid second byte: the handset shows a wrong character there.</source>
        <translation>%2 桁目のバイト 0x%1 は2バイト文字の1バイト目ですが、正しい2バイト目が続きません。実機ではここが文字化けします。</translation>
    </message>
    <message>
        <source>Byte 0x%1 at column %2 begins a character at the end of the page: the handset shows a wrong character there.</source>
        <translation>%2 桁目のバイト 0x%1 は2バイト文字の1バイト目のまま、ページが終わっています。実機ではここが文字化けします。</translation>
    </message>
    <message>
        <source>Byte 0x%1 at column %2 is no Shift-JIS character: the handset shows a wrong character there.</source>
        <translation>%2 桁目のバイト 0x%1 はShift-JISの文字ではありません。実機ではここが文字化けします。</translation>
    </message>
    <message>
        <source>%1 more lines hold bytes that are no Shift-JIS.</source>
        <translation>ほかに %1 行にShift-JISでないバイトがあります。</translation>
    </message>
    <message>
        <source>Character %1 (%2) is one of NEC&apos;s row 13, outside JIS X 0208: machines of the time showed it otherwise or not at all.</source>
        <translation>文字 %1（%2）はNEC特殊文字（13区）で、JIS X 0208の外にあります。当時の機種では別の文字になるか、表示されませんでした。</translation>
    </message>
    <message>
        <source>Character %1 (%2) is one of IBM&apos;s extended characters, outside JIS X 0208: machines of the time showed it otherwise or not at all.</source>
        <translation>文字 %1（%2）はIBM拡張文字で、JIS X 0208の外にあります。当時の機種では別の文字になるか、表示されませんでした。</translation>
    </message>
    <message>
        <source>%1 is emoji %2 in the later Unicode form: a 501i knows emoji by their Shift-JIS codes only (&amp;#%3;).</source>
        <translation>%1 は絵文字 %2 の後年のUnicodeでの書き方です。501iが知っている絵文字はShift-JISのコードによるものだけです（&amp;#%3;）。</translation>
    </message>
    <message>
        <source>&amp;%1; is a character reference a 501i lacks (it knows %2 only): it does not show as meant.</source>
        <translation>&amp;%1; は501iにない文字参照です（使えるのは %2 だけ）。意図どおりには表示されません。</translation>
    </message>
    <message>
        <source>%1 is in no i-mode HTML version: a 501i ignores the tag and shows the text inside.</source>
        <translation>%1 はどのバージョンのi-mode HTMLにもありません。501iはタグを無視し、中の文字を表示します。</translation>
    </message>
    <message>
        <source>%1 came with %2: a 501i ignores it.</source>
        <translation>%1 は %2 で加わったものです。501iでは無視されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 is in no i-mode HTML version: a 501i ignores it.</source>
        <translation>%2 の %1 属性はどのバージョンのi-mode HTMLにもありません。501iでは無視されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 came with %3: a 501i ignores it.</source>
        <translation>%2 の %1 属性は %3 で加わったものです。501iでは無視されます。</translation>
    </message>
    <message>
        <source>This &lt;a&gt; is never closed by &lt;/a&gt;: the link runs on over the text after it.</source>
        <translation>この &lt;a&gt; は &lt;/a&gt; で閉じられていません。後ろの文字までリンクが続きます。</translation>
    </message>
    <message>
        <source>%1 is a table, which no i-mode version has: a 501i shows only the text inside, unformatted.</source>
        <translation>%1 は表（テーブル）で、どのバージョンのi-modeにもありません。501iでは中の文字だけが整形されずに表示されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 is a table, which no i-mode version has: a 501i ignores it.</source>
        <translation>%2 の %1 属性は表（テーブル）のためのもので、どのバージョンのi-modeにもありません。501iでは無視されます。</translation>
    </message>
    <message>
        <source>%1 is frames, which no i-mode version has: a 501i shows only the text inside, unformatted.</source>
        <translation>%1 はフレームで、どのバージョンのi-modeにもありません。501iでは中の文字だけが整形されずに表示されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 is frames, which no i-mode version has: a 501i ignores it.</source>
        <translation>%2 の %1 属性はフレームのためのもので、どのバージョンのi-modeにもありません。501iでは無視されます。</translation>
    </message>
    <message>
        <source>%1 is an image map, which no i-mode version has: a 501i shows only the text inside, unformatted.</source>
        <translation>%1 はイメージマップで、どのバージョンのi-modeにもありません。501iでは中の文字だけが整形されずに表示されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 is an image map, which no i-mode version has: a 501i ignores it.</source>
        <translation>%2 の %1 属性はイメージマップのためのもので、どのバージョンのi-modeにもありません。501iでは無視されます。</translation>
    </message>
    <message>
        <source>%1 is a script, which no i-mode version has: a 501i shows only the text inside, unformatted.</source>
        <translation>%1 はスクリプトで、どのバージョンのi-modeにもありません。501iでは中の文字だけが整形されずに表示されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 is a script, which no i-mode version has: a 501i ignores it.</source>
        <translation>%2 の %1 属性はスクリプトのためのもので、どのバージョンのi-modeにもありません。501iでは無視されます。</translation>
    </message>
    <message>
        <source>%1 is a style sheet, which no i-mode version has: a 501i shows only the text inside, unformatted.</source>
        <translation>%1 はスタイルシートで、どのバージョンのi-modeにもありません。501iでは中の文字だけが整形されずに表示されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 is a style sheet, which no i-mode version has: a 501i ignores it.</source>
        <translation>%2 の %1 属性はスタイルシートのためのもので、どのバージョンのi-modeにもありません。501iでは無視されます。</translation>
    </message>
    <message>
        <source>%1 is a background image, which no i-mode version has: a 501i shows only the text inside, unformatted.</source>
        <translation>%1 は背景画像で、どのバージョンのi-modeにもありません。501iでは中の文字だけが整形されずに表示されます。</translation>
    </message>
    <message>
        <source>Attribute %1 of %2 is a background image, which no i-mode version has: a 501i ignores it.</source>
        <translation>%2 の %1 属性は背景画像のためのもので、どのバージョンのi-modeにもありません。501iでは無視されます。</translation>
    </message>
    <message>
        <source>Value &quot;%1&quot; of %2 in &lt;%3&gt; is not in i-mode HTML 1.0, which has %4: a 501i does not know it.</source>
        <translation>&lt;%3&gt; の %2 属性の値「%1」はi-mode HTML 1.0にありません（あるのは %4）。501iはこの値を知りません。</translation>
    </message>
    <message>
        <source>This &lt;a&gt; stands inside the link opened on line %1, which is not closed: links do not nest.</source>
        <translation>この &lt;a&gt; は %1 行目で始まって閉じられていないリンクの中にあります。リンクは入れ子にできません。</translation>
    </message>
    <message>
        <source>This &lt;option&gt; stands outside any &lt;select&gt;: it is no choice.</source>
        <translation>この &lt;option&gt; は &lt;select&gt; の外にあります。選択肢になりません。</translation>
    </message>
    <message>
        <source>This &lt;img&gt; has no src: a 501i has no picture to show.</source>
        <translation>この &lt;img&gt; には src がありません。501iには表示する画像がありません。</translation>
    </message>
    <message>
        <source>The page declares charset %1: a 501i reads every page as Shift-JIS.</source>
        <translation>ページは文字コード %1 を宣言しています。501iはどのページもShift-JISとして読みます。</translation>
    </message>
    <message>
        <source>&lt;meta&gt; came with i-mode HTML 2.0: a 501i ignores this refresh and stays on the page.</source>
        <translation>&lt;meta&gt; はi-mode HTML 2.0で加わったものです。501iはこのリフレッシュを無視し、ページにとどまります。</translation>
    </message>
    <message>
        <source>&lt;meta&gt; came with i-mode HTML 2.0: a 501i ignores it, which does no harm.</source>
        <translation>&lt;meta&gt; はi-mode HTML 2.0で加わったものです。501iでは無視されますが、害はありません。</translation>
    </message>
    <message>
        <source>&lt;meta&gt; came with i-mode HTML 2.0: a 501i ignores it, which does no harm (it reads every page as Shift-JIS).</source>
        <translation>&lt;meta&gt; はi-mode HTML 2.0で加わったものです。501iでは無視されますが、害はありません（501iはどのページもShift-JISとして読みます）。</translation>
    </message>
    <message>
        <source>its href is in single quotes, which the converter does not read</source>
        <translation>href が一重引用符で囲まれていて、変換処理はこれを読みません</translation>
    </message>
    <message>
        <source>its href has no quotes, which the converter does not read</source>
        <translation>href が引用符で囲まれておらず、変換処理はこれを読みません</translation>
    </message>
    <message>
        <source>the converter rewrites the first double-quoted value of a tag, here %1, not its href</source>
        <translation>変換処理が書き換えるのはタグの最初の二重引用符の値（ここでは %1）で、href ではありません</translation>
    </message>
    <message>
        <source>the converter puts the page&apos;s folder before an address that starts with &quot;//&quot;</source>
        <translation>変換処理は「//」で始まるアドレスの前にページのフォルダを付けます</translation>
    </message>
    <message>
        <source>the converter reads the link otherwise than the handset</source>
        <translation>変換処理は実機とは違うようにリンクを読みます</translation>
    </message>
    <message>
        <source>The link to %1 stays relative on the screen (%2): the screen looks for &quot;%3&quot; beside the work file.</source>
        <translation>%1 へのリンクは画面では相対アドレスのままです（%2）。画面は作業ファイルと同じ場所で「%3」を探します。</translation>
    </message>
    <message>
        <source>The screen goes to %1 where the handset goes to %2 (%3).</source>
        <translation>実機は %2 へ行きますが、画面は %1 へ行きます（%3）。</translation>
    </message>
    <message>
        <source>A 501i follows http, mailto and tel links only, not %1: (%2).</source>
        <translation>501iがたどれるのはhttp、mailto、telのリンクだけで、%1 はたどれません（%2）。</translation>
    </message>
    <message>
        <source>Access key &quot;%1&quot; is on an anchor with no href: the key opens nothing.</source>
        <translation>アクセスキー「%1」が href のないアンカーに付いています。キーを押しても何も開きません。</translation>
    </message>
    <message>
        <source>Access key &quot;%1&quot; is no dial key (0-9, * or #): no key opens this link.</source>
        <translation>アクセスキー「%1」はダイヤルキー（0〜9、*、#）ではありません。このリンクを開くキーはありません。</translation>
    </message>
    <message>
        <source>Key %1 is given to the link on line %2 too: the handset takes this later one.</source>
        <translation>キー %1 は %2 行目のリンクにも割り当てられています。実機では後にあるこちらが使われます。</translation>
    </message>
    <message>
        <source>spaces around &quot;=&quot;</source>
        <translation>「=」の前後に空白のある書き方</translation>
    </message>
    <message>
        <source>single quotes</source>
        <translation>一重引用符の書き方</translation>
    </message>
    <message>
        <source>the way it is written</source>
        <translation>この書き方</translation>
    </message>
    <message>
        <source>Key %1 opens this link on the handset but not on the screen: the converter reads no key through %2.</source>
        <translation>実機ではキー %1 でこのリンクが開きますが、画面では開きません。変換処理は%2ではキーを読みません。</translation>
    </message>
    <message>
        <source>Image %1 could not be read (%2): it is not counted.</source>
        <translation>画像 %1 を読めませんでした（%2）。大きさに数えていません。</translation>
    </message>
    <message>
        <source>Image %1 is no known image format: a 501i shows GIF only.</source>
        <translation>画像 %1 は既知の画像形式ではありません。501iが表示できるのはGIFだけです。</translation>
    </message>
    <message>
        <source>Image %1 is %2: a 501i shows GIF only.</source>
        <translation>画像 %1 は %2 です。501iが表示できるのはGIFだけです。</translation>
    </message>
    <message>
        <source>Image %1 is %2 x %3 dots, wider than the %4&apos;s screen (%5 dots).</source>
        <translation>画像 %1 は %2×%3 ドットで、%4 の画面（幅 %5 ドット）より広いです。</translation>
    </message>
    <message>
        <source>Image %1 is %2 x %3 dots, larger than the %4 x %5 sure to fit a 501i.</source>
        <translation>画像 %1 は %2×%3 ドットで、501iに確実に収まる %4×%5 ドットより大きいです。</translation>
    </message>
    <message>
        <source>Image %1 is animated (%2 frames): the %3 shows only the first.</source>
        <translation>画像 %1 はアニメーション（%2 コマ）です。%3 では最初のコマだけが表示されます。</translation>
    </message>
    <message>
        <source>The page is %1 bytes</source>
        <translation>ページは %1 バイト</translation>
    </message>
    <message>
        <source>The page is %1 bytes, %2 with its %3 image</source>
        <translation>ページは %1 バイト、画像 %3 個を含めて %2 バイト</translation>
    </message>
    <message>
        <source>The page is %1 bytes, %2 with its %3 images</source>
        <translation>ページは %1 バイト、画像 %3 個を含めて %2 バイト</translation>
    </message>
    <message>
        <source>The page is %1 bytes (images not counted)</source>
        <translation>ページは %1 バイト（画像は数えていません）</translation>
    </message>
    <message>
        <source>%1, over the %2-byte limit of a 501i.</source>
        <translation>%1で、501iの上限 %2 バイトを超えています。</translation>
    </message>
    <message>
        <source>%1, exactly the %2-byte limit of a 501i: a page must stay under it.</source>
        <translation>%1で、501iの上限 %2 バイトちょうどです。ページはこれ未満でなければなりません。</translation>
    </message>
    <message>
        <source>%1: within the 5 KB limit, but some models had trouble above 2 KB.</source>
        <translation>%1で、5KBの上限内ですが、2KBを超えると問題の出る機種もありました。</translation>
    </message>
    <message>
        <source>%1: within the 5 KB limit.</source>
        <translation>%1で、5KBの上限内です。</translation>
    </message>
    <message>
        <source>Emoji used: %1.</source>
        <translation>使われている絵文字: %1。</translation>
    </message>
    <message>
        <source>connection refused</source>
        <translation>接続を拒否されました</translation>
    </message>
    <message>
        <source>unknown host</source>
        <translation>ホストが見つかりません</translation>
    </message>
    <message>
        <source>timed out</source>
        <translation>時間切れです</translation>
    </message>
    <message>
        <source>connection closed by the server</source>
        <translation>サーバーが接続を切りました</translation>
    </message>
    <message>
        <source>TLS error</source>
        <translation>TLS のエラーです</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>リダイレクトが多すぎます</translation>
    </message>
    <message>
        <source>redirected from https to an insecure address</source>
        <translation>https から安全でないアドレスにリダイレクトされました</translation>
    </message>
    <message>
        <source>not an address pages are fetched from; use an http://, https:// or file:// address, or a local path</source>
        <translation>ページを取り出せるアドレスではありません。http://、https://、file:// のアドレスかローカルのパスを使ってください</translation>
    </message>
    <message>
        <source>invalid address</source>
        <translation>アドレスが正しくありません</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>access denied</source>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <source>page too large (over 4 MB)</source>
        <translation>ページが大きすぎます（4MB 超）</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ふつうのファイルではありません</translation>
    </message>
    <message>
        <source>redirected to an address that is not a web page</source>
        <translation>ウェブページでないアドレスにリダイレクトされました</translation>
    </message>
    <message>
        <source>the page&apos;s compression is broken or too large</source>
        <translation>ページの圧縮が壊れているか、大きすぎます</translation>
    </message>
    <message>
        <source>the folder or archive this address belongs to is not open</source>
        <translation>このアドレスのフォルダまたはアーカイブは開かれていません</translation>
    </message>
    <message>
        <source>the archive redirected to a server other than itself</source>
        <translation>アーカイブがほかのサーバーにリダイレクトしました</translation>
    </message>
    <message>
        <source>a web page&apos;s picture is never read from a local file</source>
        <translation>ウェブのページの画像をローカルのファイルから読むことはありません</translation>
    </message>
    <message>
        <source>not an address pictures are fetched from</source>
        <translation>画像を取得するアドレスではありません</translation>
    </message>
    <message>
        <source>not fetched: the crawl had made the fetches --max-pages allows</source>
        <translation>取得していません。クロールが --max-pages の許す回数の取得を終えていました</translation>
    </message>
    <message>
        <source>Links of the page not followed, the first here: %1. A crawl follows at most %2 links of a page, to addresses of at most %3 bytes.</source>
        <translation>たどっていないリンク（最初のものがここ）: %1 件。クロールがたどるのは 1 ページにつき %2 件まで、%3 バイトまでのアドレスだけです。</translation>
    </message>
    <message>
        <source>The crawl stopped at its limit of fetches (--max-pages %1). Pages it found and did not check: %2.</source>
        <translation>クロールは取得の上限（--max-pages %1）で止まりました。見つけてチェックしていないページ: %2。</translation>
    </message>
    <message>
        <source>The crawl reached its limit of fetches (--max-pages %1): pictures of its pages were left unfetched.</source>
        <translation>クロールは取得の上限（--max-pages %1）に達しました。ページの画像のうち取得していないものがあります。</translation>
    </message>
    <message>
        <source>Image %1 is a local file: a web page&apos;s picture is never read from one, and the handset cannot show it.</source>
        <translation>画像 %1 はローカルのファイルです。ウェブのページの画像をローカルのファイルから読むことはなく、実機でも表示できません。</translation>
    </message>
    <message>
        <source>%1 more images from here on were not read: the check reads at most %2 images of a page, and counts no others toward the 5 KB.</source>
        <translation>ここから先の画像 %1 個は読んでいません。チェックが読むのは 1 ページにつき画像 %2 個までで、ほかは5KBに数えません。</translation>
    </message>
</context>
<context>
    <name>IndexCommand</name>
    <message>
        <source>usage: orvane index FILE...
  FILE       a WARC file (.warc, or .warc.gz with a gzip member per record);
             its index goes to FILE.cdxj beside it, or to the user&apos;s cache
             folder when that folder cannot be written
  -h, --help print this help
A progress line is shown on standard error while each file is read.
</source>
        <translation>usage: orvane index FILE...
  FILE       WARC ファイル（.warc、またはレコードごとに gzip メンバーのある
             .warc.gz）。索引は隣の FILE.cdxj に、そのフォルダに書き込めない
             ときはユーザーのキャッシュフォルダに書く
  -h, --help このヘルプを表示
各ファイルを読む間、標準エラー出力に進み具合の行を表示する。
</translation>
    </message>
    <message>
        <source>no FILE given</source>
        <translation>FILE が指定されていません</translation>
    </message>
    <message>
        <source>%1: %2 records, %3 pages and pictures indexed in %4</source>
        <translation>%1: レコード %2 件、ページと画像 %3 件の索引を %4 に作りました</translation>
    </message>
    <message>
        <source>%1: %2; the records before it are indexed</source>
        <translation>%1: %2。それより前のレコードは索引に入れました</translation>
    </message>
    <message>
        <source>%1: %2 records left out, their index line over %3 KB</source>
        <translation>%1: レコード %2 件は索引の行が %3 KB を超えるので入れませんでした</translation>
    </message>
</context>
<context>
    <name>ReportText</name>
    <message>
        <source>page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>lines %1 and %2 more</source>
        <translation>%1 行目ほか %2 件</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>%1 行目</translation>
    </message>
    <message>
        <source>lines %1</source>
        <translation>%1 行目</translation>
    </message>
    <message>
        <source>error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>note</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>total</source>
        <translation>合計</translation>
    </message>
    <message>
        <source>errors</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>warnings</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>notes</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>%1: %2, %3, %4; %5</source>
        <translation>%1: %2、%3、%4; %5</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 ページ</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>エラー 1 件</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>エラー %1 件</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>警告 1 件</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>警告 %1 件</translation>
    </message>
    <message>
        <source>1 note</source>
        <translation>情報 1 件</translation>
    </message>
    <message>
        <source>%1 notes</source>
        <translation>情報 %1 件</translation>
    </message>
    <message>
        <source>1 page with errors</source>
        <translation>エラーのあるページ 1</translation>
    </message>
    <message>
        <source>%1 pages with errors</source>
        <translation>エラーのあるページ %1</translation>
    </message>
    <message>
        <source>no page with errors</source>
        <translation>エラーのあるページなし</translation>
    </message>
    <message>
        <source>rule</source>
        <translation>ルール</translation>
    </message>
    <message>
        <source>severity</source>
        <translation>重大度</translation>
    </message>
    <message>
        <source>the handset&apos;s behaviour</source>
        <translation>実機の振る舞い</translation>
    </message>
</context>
<context>
    <name>Rule</name>
    <message>
        <source>A link leads to a page the site does not have: on the handset it ends in an error, not a page.</source>
        <translation>リンク先のページがサイトにありません。実機ではページではなくエラーになります。</translation>
    </message>
    <message>
        <source>A picture the page names is not in the site: the handset shows nothing in its place.</source>
        <translation>ページが指す画像がサイトにありません。実機ではその場所に何も表示されません。</translation>
    </message>
    <message>
        <source>No page of the site links to the page: on the handset, moving by links and keys, no one comes to it.</source>
        <translation>サイトのどのページからもリンクされていません。リンクとキーで移動する実機では、誰もたどり着けません。</translation>
    </message>
    <message>
        <source>A 501i takes a page only when the page and its images together are under 5 KB (5,120 bytes).</source>
        <translation>501iが受け取れるのは、ページと画像の合計が5KB（5,120バイト）未満のときだけです。</translation>
    </message>
    <message>
        <source>Some models of the time already had trouble with pages above 2 KB.</source>
        <translation>当時の機種には、2KBを超えるページですでに問題の出るものもありました。</translation>
    </message>
    <message>
        <source>A page and its images together must stay under 5 KB, and this one does.</source>
        <translation>ページと画像の合計は5KB未満でなければならず、このページはそれを守っています。</translation>
    </message>
    <message>
        <source>A 501i reads every page as Shift-JIS, so UTF-8 text shows as wrong characters.</source>
        <translation>501iはどのページもShift-JISとして読むため、UTF-8の文字は文字化けします。</translation>
    </message>
    <message>
        <source>A 501i reads every page as Shift-JIS, so EUC-JP text shows as wrong characters.</source>
        <translation>501iはどのページもShift-JISとして読むため、EUC-JPの文字は文字化けします。</translation>
    </message>
    <message>
        <source>A 501i reads every page as Shift-JIS, so ISO-2022-JP (JIS) text shows as wrong characters.</source>
        <translation>501iはどのページもShift-JISとして読むため、ISO-2022-JP（JIS）の文字は文字化けします。</translation>
    </message>
    <message>
        <source>A 501i reads every page as Shift-JIS, whatever charset the page declares.</source>
        <translation>501iは、ページが宣言する文字コードにかかわらず、どのページもShift-JISとして読みます。</translation>
    </message>
    <message>
        <source>Bytes that form no Shift-JIS character show as wrong characters on a 501i.</source>
        <translation>Shift-JISの文字にならないバイトは、501iでは文字化けします。</translation>
    </message>
    <message>
        <source>NEC&apos;s row 13 (circled numbers, Roman numerals, ...) lies outside JIS X 0208, and authors were told to avoid it.</source>
        <translation>NEC特殊文字（13区: 丸数字、ローマ数字など）はJIS X 0208の外にあり、使わないよう勧められていました。</translation>
    </message>
    <message>
        <source>IBM&apos;s extended characters (FA40-FC4B, and NEC&apos;s copy of them at ED40-EEFC) lie outside JIS X 0208, and authors were told to avoid them.</source>
        <translation>IBM拡張文字（FA40〜FC4B、そのNECによる複製のED40〜EEFC）はJIS X 0208の外にあり、使わないよう勧められていました。</translation>
    </message>
    <message>
        <source>No i-mode version has tables: a 501i shows only the text of their cells.</source>
        <translation>どのバージョンのi-modeにも表（テーブル）はありません。501iではセルの中の文字だけが表示されます。</translation>
    </message>
    <message>
        <source>No i-mode version has frames.</source>
        <translation>どのバージョンのi-modeにもフレームはありません。</translation>
    </message>
    <message>
        <source>No i-mode version has image maps.</source>
        <translation>どのバージョンのi-modeにもイメージマップはありません。</translation>
    </message>
    <message>
        <source>No i-mode version runs scripts.</source>
        <translation>どのバージョンのi-modeもスクリプトを実行しません。</translation>
    </message>
    <message>
        <source>No i-mode version has style sheets.</source>
        <translation>どのバージョンのi-modeにもスタイルシートはありません。</translation>
    </message>
    <message>
        <source>No i-mode version has background images.</source>
        <translation>どのバージョンのi-modeにも背景画像はありません。</translation>
    </message>
    <message>
        <source>&lt;font&gt; came with i-mode HTML 2.0: a 501i shows all text in its one colour and size.</source>
        <translation>&lt;font&gt; はi-mode HTML 2.0で加わったものです。501iはすべての文字を一つの色と大きさで表示します。</translation>
    </message>
    <message>
        <source>Elements of a later i-mode HTML version are unknown to a 501i, which shows the text inside.</source>
        <translation>後のバージョンのi-mode HTMLの要素を501iは知らず、中の文字を表示します。</translation>
    </message>
    <message>
        <source>&lt;meta&gt; came with i-mode HTML 2.0: a 501i ignores it, which does no harm.</source>
        <translation>&lt;meta&gt; はi-mode HTML 2.0で加わったものです。501iでは無視されますが、害はありません。</translation>
    </message>
    <message>
        <source>A 501i ignores &lt;meta&gt;, so a refresh never takes the reader on.</source>
        <translation>501iは &lt;meta&gt; を無視するため、リフレッシュで次のページへ進むことはありません。</translation>
    </message>
    <message>
        <source>Elements of no i-mode HTML version are unknown to a 501i, which shows the text inside.</source>
        <translation>どのバージョンのi-mode HTMLにもない要素を501iは知らず、中の文字を表示します。</translation>
    </message>
    <message>
        <source>Attributes of a later i-mode HTML version are ignored by a 501i.</source>
        <translation>後のバージョンのi-mode HTMLの属性は、501iでは無視されます。</translation>
    </message>
    <message>
        <source>Attributes of no i-mode HTML version are ignored by a 501i.</source>
        <translation>どのバージョンのi-mode HTMLにもない属性は、501iでは無視されます。</translation>
    </message>
    <message>
        <source>i-mode HTML 1.0 aligns images top, middle or bottom only.</source>
        <translation>i-mode HTML 1.0の画像の配置は top、middle、bottom だけです。</translation>
    </message>
    <message>
        <source>i-mode HTML 1.0 has text, password, checkbox, radio, hidden, submit and reset fields only.</source>
        <translation>i-mode HTML 1.0の入力欄は text、password、checkbox、radio、hidden、submit、reset だけです。</translation>
    </message>
    <message>
        <source>i-mode HTML 1.0 sends forms by get or post only.</source>
        <translation>i-mode HTML 1.0のフォームの送信方法は get と post だけです。</translation>
    </message>
    <message>
        <source>An &lt;a&gt; never closed by &lt;/a&gt; lets the link run on over the text after it.</source>
        <translation>&lt;/a&gt; で閉じられていない &lt;a&gt; は、後ろの文字までリンクにしてしまいます。</translation>
    </message>
    <message>
        <source>Links do not nest: an &lt;a&gt; inside another breaks the outer one.</source>
        <translation>リンクは入れ子にできません。&lt;a&gt; の中の &lt;a&gt; は外側のリンクを壊します。</translation>
    </message>
    <message>
        <source>An &lt;img&gt; without a src gives a 501i no picture to show.</source>
        <translation>src のない &lt;img&gt; では、501iに表示する画像がありません。</translation>
    </message>
    <message>
        <source>An &lt;option&gt; is a choice only inside a &lt;select&gt;.</source>
        <translation>&lt;option&gt; が選択肢になるのは &lt;select&gt; の中だけです。</translation>
    </message>
    <message>
        <source>A 501i knows the character references &amp;amp; &amp;lt; &amp;gt; and &amp;quot; only, and numeric ones.</source>
        <translation>501iが知っている文字参照は &amp;amp; &amp;lt; &amp;gt; &amp;quot; と数値文字参照だけです。</translation>
    </message>
    <message>
        <source>A 501i follows http, mailto and tel links only.</source>
        <translation>501iがたどれるのはhttp、mailto、telのリンクだけです。</translation>
    </message>
    <message>
        <source>An access key opens a link only on an &lt;a&gt; with an href.</source>
        <translation>アクセスキーでリンクが開くのは、href のある &lt;a&gt; に付けたときだけです。</translation>
    </message>
    <message>
        <source>Access keys are the dial keys 0-9, * and # only.</source>
        <translation>アクセスキーはダイヤルキーの0〜9、*、#だけです。</translation>
    </message>
    <message>
        <source>A dial key given to two links opens the later one.</source>
        <translation>二つのリンクに同じダイヤルキーを割り当てると、後のリンクが開きます。</translation>
    </message>
    <message>
        <source>A 501i shows GIF images only.</source>
        <translation>501iが表示できる画像はGIFだけです。</translation>
    </message>
    <message>
        <source>An image wider than the model&apos;s screen does not fit it.</source>
        <translation>機種の画面より幅の広い画像は画面に収まりません。</translation>
    </message>
    <message>
        <source>Images up to 94 x 72 dots are sure to fit a 501i; larger ones may not.</source>
        <translation>94×72ドットまでの画像なら501iに確実に収まりますが、それより大きいと収まらないことがあります。</translation>
    </message>
    <message>
        <source>Only the P501i animates GIFs; the other models show the first frame.</source>
        <translation>GIFアニメーションが動くのはP501iだけで、ほかの機種では最初のコマだけが表示されます。</translation>
    </message>
    <message>
        <source>A 501i draws the emoji of its basic set (Shift-JIS F89F-F9B0) as its own pictures.</source>
        <translation>501iは基本絵文字（Shift-JIS F89F〜F9B0）を自前の絵で表示します。</translation>
    </message>
    <message>
        <source>Emoji from F9B1 up came with later models: a 501i shows no picture for them.</source>
        <translation>F9B1以降の絵文字は後の機種で加わったもので、501iでは表示されません。</translation>
    </message>
    <message>
        <source>Codes of the emoji area that are no emoji of the basic set show no picture on a 501i.</source>
        <translation>絵文字の領域にあっても基本絵文字でないコードは、501iでは表示されません。</translation>
    </message>
    <message>
        <source>A 501i knows emoji by their Shift-JIS codes only, not by the later Unicode private-use code points.</source>
        <translation>501iが知っている絵文字はShift-JISのコードによるものだけで、後年のUnicode私用領域のコードポイントは知りません。</translation>
    </message>
    <message>
        <source>A page that cannot be read cannot be checked.</source>
        <translation>読めないページはチェックできません。</translation>
    </message>
    <message>
        <source>An image that cannot be read is not counted toward the 5 KB.</source>
        <translation>読めない画像は5KBに数えません。</translation>
    </message>
    <message>
        <source>About this simulator, not the handset: its screen leaves a link relative where the handset follows it.</source>
        <translation>実機ではなくこのシミュレータのことです。実機がたどるリンクを、画面では相対アドレスのままにします。</translation>
    </message>
    <message>
        <source>About this simulator, not the handset: its screen follows a link elsewhere than the handset.</source>
        <translation>実機ではなくこのシミュレータのことです。画面は実機とは違う場所へリンクをたどります。</translation>
    </message>
    <message>
        <source>About this simulator, not the handset: its screen gives no dial key to a link written this way.</source>
        <translation>実機ではなくこのシミュレータのことです。この書き方のリンクには、画面ではダイヤルキーが付きません。</translation>
    </message>
    <message>
        <source>A crawl follows the first 300 links of a page to the site, to addresses of at most 2,048 bytes: the pages of the others are not checked from it.</source>
        <translation>クロールがたどるのは、1 ページにつきサイト内へのリンクの最初の 300 件、2,048 バイトまでのアドレスだけです。ほかのリンク先はそのページからはチェックしません。</translation>
    </message>
    <message>
        <source>A crawl makes no more fetches than --max-pages allows, of pages, their pictures and links that lead nowhere alike: what it found beyond them is not checked.</source>
        <translation>クロールの取得は、ページ、その画像、行き先のないリンクを合わせて --max-pages の回数までです。それを超えて見つけたものはチェックしません。</translation>
    </message>
    <message>
        <source>A web page&apos;s picture at a file: address is a file of the author&apos;s own machine: the handset never shows it, and the check never reads it.</source>
        <translation>ウェブのページの file: アドレスの画像は作者自身のマシンのファイルです。実機は決して表示せず、チェックも読みません。</translation>
    </message>
    <message>
        <source>The check reads at most 50 images of a page: those after them are neither looked at nor counted toward the 5 KB.</source>
        <translation>チェックが読む画像は 1 ページにつき 50 個までです。それより後の画像は調べず、5KBにも数えません。</translation>
    </message>
</context>
<context>
    <name>ShotCommand</name>
    <message>
        <source>usage: orvane shot ADDRESS -o FILE.png [--model D|P|N] [--screen desktop|handset]
                  [--archive DATE [--archive-server URL] | --warc FILE]
       orvane shot --screen handset ADDRESS... -o FOLDER
  ADDRESS    an http://, https:// or file:// address, or a local path
             (relative to the current directory), read as the address box reads it;
             a folder is served as a site and its top page shown
  --archive DATE  the page and its pictures from the web archive at DATE
             (YYYY, YYYYMM or YYYYMMDD), the nearest capture taken
  --archive-server URL  the archive&apos;s address (default https://web.archive.org)
  --warc FILE pages and pictures from WARC files
  -o FILE    where to write the PNG picture of the handset screen
  --model    D (D501i/F501i, 225x161), P (P501i, 225x225, the default)
             or N (N501i, 265x249): the screen size and the identity sent
  --screen   desktop (the default): the converted page as the window&apos;s
             view shows it; handset: as the model&apos;s own dot screen showed
             it (96x72, 96x108 or 120x120 dots, each drawn 2x2), with no web
             engine; several ADDRESSes then go to FOLDER, one NAME.png each
  --whole-page with --screen handset: the whole page from top to bottom
  -h, --help print this help
Like the window, it writes the converted page to work.htm in the current
directory and takes emoji pictures from gif/ there. It needs no display;
set ORVANE_SHOT_VERBOSE=1 to see the toolkit&apos;s and web engine&apos;s messages.
</source>
        <translation>usage: orvane shot ADDRESS -o FILE.png [--model D|P|N] [--screen desktop|handset]
                  [--archive DATE [--archive-server URL] | --warc FILE]
       orvane shot --screen handset ADDRESS... -o FOLDER
  ADDRESS    http://・https://・file:// のアドレス、またはローカルのパス
             （カレントディレクトリから）。アドレス欄と同じように読む。
             フォルダはサイトとして公開し、そのトップページを表示する
  --archive DATE  ページと画像を DATE（YYYY、YYYYMM、YYYYMMDD）のウェブ
             アーカイブから取得（いちばん近い保存時点のもの）
  --archive-server URL  アーカイブのアドレス（既定は https://web.archive.org）
  --warc FILE ページと画像を WARC ファイルから取得
  -o FILE    端末の画面の PNG 画像の書き込み先
  --model    D（D501i/F501i、225x161）、P（P501i、225x225、既定）
             または N（N501i、265x249）: 画面の大きさと名乗る機種
  --screen   desktop（既定）: 変換したページをウィンドウの表示のとおりに。
             handset: その機種自身のドット画面のとおりに（96x72、96x108、
             120x120 ドット、各ドットを 2x2 で描く）、ウェブエンジンなしで。
             このとき複数の ADDRESS は FOLDER に NAME.png として一つずつ出す
  --whole-page --screen handset のとき: ページの上から下まで全体を描く
  -h, --help このヘルプを表示
ウィンドウと同じく、変換したページをカレントディレクトリの work.htm に書き、
絵文字の画像はそこの gif/ から取る。ディスプレイは不要。ツールキットと
ウェブエンジンのメッセージを見るには ORVANE_SHOT_VERBOSE=1 を設定する。
</translation>
    </message>
    <message>
        <source>unknown model %1 (use D, P or N)</source>
        <translation>機種 %1 はありません（D、P、N のどれか）</translation>
    </message>
    <message>
        <source>unknown screen %1 (use desktop or handset)</source>
        <translation>画面 %1 はありません（desktop か handset）</translation>
    </message>
    <message>
        <source>--whole-page goes with --screen handset</source>
        <translation>--whole-page は --screen handset と一緒に使います</translation>
    </message>
    <message>
        <source>more than one ADDRESS given</source>
        <translation>ADDRESS が二つ以上指定されています</translation>
    </message>
    <message>
        <source>no ADDRESS given</source>
        <translation>ADDRESS が指定されていません</translation>
    </message>
    <message>
        <source>no output file given (-o FILE.png)</source>
        <translation>出力ファイルが指定されていません（-o FILE.png）</translation>
    </message>
    <message>
        <source>cannot show %1: %2</source>
        <translation>%1 を表示できません: %2</translation>
    </message>
    <message>
        <source>cannot show standard input: give the page&apos;s address or path</source>
        <translation>標準入力は表示できません: ページのアドレスかパスを指定してください</translation>
    </message>
    <message>
        <source>%1 is the work file itself; give the page it was made from</source>
        <translation>%1 は作業ファイルそのものです。変換元のページを指定してください</translation>
    </message>
    <message>
        <source>cannot show %1: no answer in time</source>
        <translation>%1 を表示できません: 時間内に応答がありません</translation>
    </message>
    <message>
        <source>cannot show %1: the converted page %2 did not load</source>
        <translation>%1 を表示できません: 変換したページ %2 を読み込めませんでした</translation>
    </message>
    <message>
        <source>cannot write %1: the picture could not be made</source>
        <translation>%1 に書き込めません: 画像を作れませんでした</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 に書き込めません: %2</translation>
    </message>
    <message>
        <source>cannot write to the folder %1</source>
        <translation>フォルダ %1 に書き込めません</translation>
    </message>
    <message>
        <source>the picture could not be made</source>
        <translation>画像を作れませんでした</translation>
    </message>
</context>
<context>
    <name>SourceOptions</name>
    <message>
        <source>--archive-server and --warc name two archives: give one</source>
        <translation>--archive-server と --warc で二つのアーカイブが指定されています。どちらか一つにしてください</translation>
    </message>
    <message>
        <source>--archive-server needs --archive DATE</source>
        <translation>--archive-server には --archive DATE が必要です</translation>
    </message>
    <message>
        <source>--archive takes a date as YYYY, YYYYMM or YYYYMMDD, not &quot;%1&quot;</source>
        <translation>--archive には日付を YYYY、YYYYMM、YYYYMMDD の形で指定します（「%1」ではなく）</translation>
    </message>
    <message>
        <source>--archive-server takes an http:// or https:// address, not &quot;%1&quot;</source>
        <translation>--archive-server には http:// か https:// のアドレスを指定します（「%1」ではなく）</translation>
    </message>
</context>
<context>
    <name>WindowCommand</name>
    <message>
        <source>usage: orvane [--data-folder] [--archive DATE [--archive-server URL]] [ADDRESS | FOLDER]
       orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N] SOURCE
       orvane shot ADDRESS -o FILE.png [--model D|P|N]
       orvane check [--model D|P|N] [--json] SOURCE...
       orvane index FILE...
  ADDRESS        opened in the handset window at start, as if typed into the address
                 box and Go pressed: an http://, https:// or file:// address, or a local path;
                 a Wayback address (.../web/2001/http://...) opens that capture
  FOLDER         opened as a site&apos;s root, read by orvane alone; its top page shown
  --archive DATE pages and pictures from the web archive at DATE (YYYY, YYYYMM or
                 YYYYMMDD), the nearest capture taken
  --archive-server URL  the archive&apos;s address (default https://web.archive.org;
                 any archive with the Wayback Machine&apos;s interface)
  --data-folder  work in the user&apos;s orvane folder ($XDG_DATA_HOME/orvane, by default
                 ~/.local/share/orvane; made with its gif/ on first use) instead of the
                 current directory: work.htm, bookmark.dat and gif/ live there
  --version      print the version
  -h, --help     print this help
`orvane convert --help`, `orvane shot --help` and `orvane check --help` explain those commands.
</source>
        <translation>usage: orvane [--data-folder] [--archive DATE [--archive-server URL]] [ADDRESS | FOLDER]
       orvane convert [--url PAGE_URL] [--last-link URL] [--json] [-o OUT] [--model D|P|N] SOURCE
       orvane shot ADDRESS -o FILE.png [--model D|P|N]
       orvane check [--model D|P|N] [--json] SOURCE...
       orvane index FILE...
  ADDRESS        起動時に端末ウィンドウで開く（アドレス欄に入力して Go を押した
                 のと同じ）: http://・https://・file:// のアドレスかローカルの
                 パス。Wayback のアドレス（.../web/2001/http://...）はその保存
                 時点を開く
  FOLDER         サイトのルートとして開き (orvane だけが読む)、そのトップページを表示
  --archive DATE ページと画像を DATE（YYYY、YYYYMM、YYYYMMDD）のウェブ
                 アーカイブから取得（いちばん近い保存時点のもの）
  --archive-server URL  アーカイブのアドレス（既定は https://web.archive.org。
                 Wayback Machine と同じ仕組みのアーカイブならどれでも）
  --data-folder  カレントディレクトリではなくユーザーの orvane フォルダ
                 （$XDG_DATA_HOME/orvane、既定は ~/.local/share/orvane。初回に
                 gif/ ごと作る）で作業する: work.htm、bookmark.dat、gif/ はそこ
  --version      バージョンを表示
  -h, --help     このヘルプを表示
`orvane convert --help`、`orvane shot --help`、`orvane check --help` で
それぞれのコマンドを説明する。
</translation>
    </message>
    <message>
        <source>more than one ADDRESS given</source>
        <translation>ADDRESS が二つ以上指定されています</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>フォルダ %1 を作れません</translation>
    </message>
    <message>
        <source>cannot work in the folder %1</source>
        <translation>フォルダ %1 で作業できません</translation>
    </message>
</context>
</TS>
