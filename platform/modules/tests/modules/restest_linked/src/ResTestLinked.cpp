// A link-time library with resources: it joins the chain when the program starts.

extern "C" int ResTestLinkedAnswer() {
    return 7003;
}
