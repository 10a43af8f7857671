# The description: line building, encoding and the whole HtmlCode run with its file write.
lotwright_add_bench(NAME bench_html SOURCES bench_html.cpp LIBS lotwright_html)
