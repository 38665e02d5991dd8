// Generated: calls the dialog's slots by their index.
void Confirm::qt_static_metacall(QObject* _o, QMetaObject::Call, int _id, void** _a) {
    auto* _t = static_cast<Confirm*>(_o);
    if (_id == 0) {
        int _r = _t->exec();
        if (_a[0])
            *reinterpret_cast<int*>(_a[0]) = std::move(_r);
    }
}
