#include "browser/FillScript.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace lw {

// Values go through the element's native setter (so script frameworks that wrap the property see
// them), announced with input and change as typing would. A checked state that must change gets
// one click on that element, the event frameworks of controlled inputs take it from; a click on a
// check box or radio button neither submits nor navigates. Each element is read back at once and
// again after the page's own scripts have run (a message through a MessageChannel comes after
// their promise jobs and, unlike a timer, is not slowed in a window in the background), so a
// framework that puts its old state back is seen.
const QString ApplyWritesFunction = uR"js(async function (writes, formName) {
  const viewOf = (el) => (el.ownerDocument && el.ownerDocument.defaultView) || window;
  const lines = (text) => String(text).replace(/\r\n?/g, '\n');
  const showsValue = (el, text) => {
    // A one-line field drops line breaks, a text area gives them back as LF.
    const shown = lines(el.value);
    const wanted = lines(text);
    return shown === wanted || (el instanceof viewOf(el).HTMLInputElement && shown === wanted.replace(/\n/g, ''));
  };
  const isBox = (el) => el instanceof viewOf(el).HTMLInputElement && (el.type === 'checkbox' || el.type === 'radio');
  const holds = (el, write) => ('checked' in write ? isBox(el) && el.checked === !!write.checked
                                                   : 'value' in el && showsValue(el, write.value));
  const setValue = (el, text) => {
    const view = viewOf(el);
    const kinds = [view.HTMLInputElement, view.HTMLTextAreaElement, view.HTMLSelectElement];
    const kind = kinds.find((k) => el instanceof k);
    if (kind)
      Object.getOwnPropertyDescriptor(kind.prototype, 'value').set.call(el, String(text));
    else if ('value' in el)
      el.value = String(text);
    else
      return;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  const setChecked = (el, on) => {
    if (isBox(el) && el.checked !== !!on)
      el.click();
  };
  if (this.getElementsByName(String(formName)).length === 0)
    return null;
  const outcomes = [];
  const last = new Map(); // element -> index of the last write made on it
  writes.forEach((write, index) => {
    try {
      const el = this.getElementsByName(String(write.name)).item(write.position);
      if (!el) {
        outcomes.push(false);
        return;
      }
      if ('checked' in write)
        setChecked(el, write.checked);
      else
        setValue(el, write.value);
      outcomes.push(holds(el, write));
      last.set(el, index);
    } catch (e) {
      outcomes.push(false);
    }
  });
  await new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
  for (const [el, index] of last) {
    try {
      outcomes[index] = outcomes[index] && holds(el, writes[index]);
    } catch (e) {
      outcomes[index] = false;
    }
  }
  return outcomes;
})js"_s;

QJsonArray writesToJson(const QList<ElementWrite>& writes) {
    QJsonArray array;
    for (const ElementWrite& write : writes) {
        QJsonObject object{{u"name"_s, write.name}, {u"position"_s, write.position}};
        if (write.property == ElementWrite::Property::Checked)
            object.insert(u"checked"_s, write.checked);
        else
            object.insert(u"value"_s, write.text);
        array.append(object);
    }
    return array;
}

BrowserResult<WriteOutcomes> writeOutcomesFrom(const QJsonValue& answer, qsizetype count) {
    if (answer.isNull())
        return BrowserResult<WriteOutcomes>::success({}); // the document holds no form
    const QJsonArray values = answer.toArray();
    if (!answer.isArray() || values.size() != count)
        return BrowserResult<WriteOutcomes>::failure(
            u"the page answered with the wrong number of outcomes"_s);
    WriteOutcomes outcomes;
    outcomes.formFound = true;
    for (const QJsonValue& value : values) {
        if (!value.isBool())
            return BrowserResult<WriteOutcomes>::failure(u"the page answered with something else"_s);
        outcomes.written.append(value.toBool());
    }
    return BrowserResult<WriteOutcomes>::success(outcomes);
}

} // namespace lw
