# Copies IN to OUT with CR LF line ends (cmake -DIN=… -DOUT=… -P crlf.cmake): the text files of the
# Windows zip and installer, which Notepad and the like show as lines.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
